/*
 * Builds the preferences form and passes values two ways: the show functions put in what is in
 * use, and the player's choices leave as signals. Choosing a folder changes neither the label nor
 * the remembered path here; the receiver has to call the matching show function for the new folder
 * to appear. Both folder choosers share chooseFolder(), which is told the signal to emit.
 */
#include "preferences_dialog.h"

#include "preferences.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vellicor {

namespace {

QLabel* folderLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Left to itself, QLabel guesses the format, and a folder name that looks like markup would be
    // rendered instead of shown as it is.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    label->setMinimumWidth(220);
    return label;
}

}  // namespace

PreferencesDialog::PreferencesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("preferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    auto* form = new QFormLayout;

    albumFolder_ = folderLabel(this, QStringLiteral("albumFolder"));
    chooseAlbum_ = new QPushButton(QStringLiteral("Choose\u2026"), this);
    chooseAlbum_->setAccessibleName(QStringLiteral("Choose the album folder"));
    // albumShown_ is read at the click, not when the dialog is built, so the chooser starts in the
    // folder shown last.
    connect(chooseAlbum_, &QPushButton::clicked, this, [this] {
        chooseFolder(QStringLiteral("Choose the Album Folder"), albumShown_,
                     &PreferencesDialog::albumFolderChosen);
    });
    auto* album = new QHBoxLayout;
    album->addWidget(albumFolder_, 1);
    album->addWidget(chooseAlbum_, 0, Qt::AlignTop);
    form->addRow(QStringLiteral("Album folder:"), album);

    wordsFolder_ = folderLabel(this, QStringLiteral("wordsFolder"));
    chooseWords_ = new QPushButton(QStringLiteral("Choose\u2026"), this);
    chooseWords_->setAccessibleName(QStringLiteral("Choose the folder of word lists"));
    connect(chooseWords_, &QPushButton::clicked, this, [this] {
        chooseFolder(QStringLiteral("Choose the Folder of Word Lists"), wordsShown_,
                     &PreferencesDialog::wordsFolderChosen);
    });
    bundledWords_ = new QPushButton(QStringLiteral("Use the Bundled List"), this);
    // The empty folder stands for the bundled list, so the receiver needs only one signal for both
    // kinds of choice.
    connect(bundledWords_, &QPushButton::clicked, this,
            [this] { emit wordsFolderChosen(QString()); });
    auto* wordButtons = new QVBoxLayout;
    wordButtons->addWidget(chooseWords_);
    wordButtons->addWidget(bundledWords_);
    // Keeps the two buttons together at the top when a long path wraps and makes the row taller.
    wordButtons->addStretch();
    auto* words = new QHBoxLayout;
    words->addWidget(wordsFolder_, 1);
    words->addLayout(wordButtons);
    form->addRow(QStringLiteral("Word lists:"), words);

    auto* hint = new QLabel(
        QStringLiteral("Every file whose name ends in .txt in the folder is a word list, one word "
                       "a line. The lists are loaded again at once."),
        this);
    hint->setWordWrap(true);
    form->addRow(hint);

    thinkSeconds_ = new QDoubleSpinBox(this);
    thinkSeconds_->setObjectName(QStringLiteral("thinkSeconds"));
    thinkSeconds_->setAccessibleName(QStringLiteral("The engine's think time in seconds"));
    // The same limits that Preferences applies on reading, so a value typed here comes back
    // unchanged by the clamp.
    thinkSeconds_->setRange(Preferences::kShortestThink, Preferences::kLongestThink);
    thinkSeconds_->setDecimals(1);
    thinkSeconds_->setSingleStep(0.5);
    thinkSeconds_->setSuffix(QStringLiteral(" s"));
    // Once the player has settled on a value, not at each digit typed.
    thinkSeconds_->setKeyboardTracking(false);
    // Signal to signal: a new value goes straight out. Connected after setRange, whose minimum of
    // 0.5 already moves the box off its initial 0.
    connect(thinkSeconds_, &QDoubleSpinBox::valueChanged, this,
            &PreferencesDialog::thinkSecondsChosen);
    form->addRow(QStringLiteral("Engine think time:"), thinkSeconds_);
    auto* thinkHint = new QLabel(
        QStringLiteral("How long the engine searches each board, on every core but one. Longer "
                       "plays better; from the next board on."),
        this);
    thinkHint->setWordWrap(true);
    form->addRow(thinkHint);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so it arrives as rejected. It undoes nothing: each choice was
    // sent out when it was made.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* page = new QVBoxLayout(this);
    page->addLayout(form);
    page->addWidget(buttons);
}

// The path is kept as given for the chooser to start from; only the label gets the platform's
// separators.
void PreferencesDialog::showAlbumFolder(const QString& folder) {
    albumShown_ = folder;
    albumFolder_->setText(QDir::toNativeSeparators(folder));
}

void PreferencesDialog::showWordsFolder(const QString& folder, bool bundled) {
    wordsShown_ = folder;
    wordsFolder_->setText(
        bundled ? QStringLiteral("The bundled list (%1)").arg(QDir::toNativeSeparators(folder))
                : QDir::toNativeSeparators(folder));
    // With the bundled list in use there is nothing to go back to, so the button is off until a
    // folder is shown as chosen.
    bundledWords_->setEnabled(!bundled);
}

void PreferencesDialog::showThinkSeconds(double seconds) {
    // Without the blocker, setValue would emit valueChanged, which is forwarded as
    // thinkSecondsChosen, and a value merely displayed would reach the window as a new choice.
    const QSignalBlocker quiet(thinkSeconds_);  // shown, not chosen
    thinkSeconds_->setValue(seconds);
}

// Returns before the player has answered. The chosen argument points to the signal to emit, and it
// is emitted only when a folder is accepted; cancelling leaves everything as it was.
void PreferencesDialog::chooseFolder(const QString& title, const QString& from,
                                     void (PreferencesDialog::*chosen)(const QString&)) {
    auto* dialog = new QFileDialog(this, title, from);
    // A new chooser is made at each click and no pointer to it is kept, so it has to delete
    // itself; otherwise each would stay until this dialog is destroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this, chosen](const QString& folder) { emit(this->*chosen)(folder); });
    dialog->open();
}

}  // namespace vellicor
