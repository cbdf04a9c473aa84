#pragma once
// The main window: menu, navigation page, toolbar, status bar and the tab pages of docked screens.
#include <QMainWindow>

class QTabWidget;
class QLabel;
class QStackedWidget;
class QListWidget;

namespace app {

// The main window: menus, navigation page, toolbar and the tab pages screens dock into.
class Tfrm_main : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_main(QWidget* parent = nullptr);
    ~Tfrm_main() override;
    QTabWidget* pages() const { return pc1_; }
    QString statusText(int panel) const;
    static constexpr int kDockPages = 10;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildNavigation();
    void buildMenus();
    void closeActiveDockedScreen();
    QTabWidget* pc1_;
    QLabel* status0_;
    QLabel* status1_;
    bool shownOnce_ = false;
};

// The caption: "澄岭轴承行业管理软件  账套：" + the chosen account set's full name + the trailer setting.
QString MainCaption();

} // namespace app
