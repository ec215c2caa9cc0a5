// The "Loading Dictionary" alert: a window-modal busy dialog without buttons that stands over the
// window, centred on it wherever the window manager puts the window, until the program takes it
// down (the player can neither close it nor press Escape). Main thread only.
#pragma once

#include <QDialog>

namespace vellicor {

class LoadingAlert : public QDialog {
    Q_OBJECT
  public:
    explicit LoadingAlert(QWidget* parent);

    void reject() override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void centreOverWindow();
};

}  // namespace vellicor
