#include "loading_alert.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vellicor {

LoadingAlert::LoadingAlert(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("loadingAlert"));
    setWindowTitle(QStringLiteral("Loading Dictionary"));
    setWindowModality(Qt::WindowModal);
    // The title stands inside the alert as well, as on the phone: without a window manager
    // there is no title bar to carry it.
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* message = new QLabel(QString(), this);
    message->setObjectName(QStringLiteral("message"));
    message->setAlignment(Qt::AlignCenter);
    message->setVisible(!message->text().isEmpty());
    auto* indicator = new QProgressBar(this);
    indicator->setRange(0, 0);  // busy
    indicator->setTextVisible(false);
    indicator->setAccessibleName(QStringLiteral("Loading the word lists"));
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(indicator);
    // As large as its title and indicator need, at least the phone's alert width: a fixed size
    // cut the title in some fonts.
    setMinimumWidth(260);
    setFixedSize(sizeHint().expandedTo(QSize(260, 90)));
    if (parent != nullptr)
        parent->window()->installEventFilter(this);
}

bool LoadingAlert::eventFilter(QObject* watched, QEvent* event) {
    // The window may be placed (by the window manager) after the alert was shown: the alert
    // follows it, so that it never stands apart at the screen's corner.
    if (isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                        event->type() == QEvent::Show)) {
        centreOverWindow();
    }
    return QDialog::eventFilter(watched, event);
}

void LoadingAlert::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void LoadingAlert::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOverWindow();
}

void LoadingAlert::centreOverWindow() {
    if (parentWidget() == nullptr)
        return;
    const QRect window = parentWidget()->window()->frameGeometry();
    QRect placed(QPoint(0, 0), frameGeometry().size());
    placed.moveCenter(window.center());
    move(placed.topLeft() + (pos() - frameGeometry().topLeft()));
}

}  // namespace vellicor
