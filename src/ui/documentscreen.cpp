#include "ui/documentscreen.h"
#include "data/apperror.h"
#include "data/tool.h"
#include "ui/gridfilter.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using data::TKWRTOOL;

namespace ui {

DocumentScreen::DocumentScreen(const QString& caption, const QString& reportName, QWidget* parent) : QDialog(parent), report_(reportName) {
    setWindowTitle(caption);
    setAccessibleName(caption);
    resize(1100, 680);
    auto* l = new QVBoxLayout(this);
    auto* title = new QLabel(caption, this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: #1d2b44; padding: 4px;"));
    l->addWidget(title);
    header_ = new QGridLayout;
    header_->setHorizontalSpacing(10);
    l->addLayout(header_);
    band_ = new QHBoxLayout;
    l->addLayout(band_);
    grid_ = new DataGrid(this);
    grid_->setEditable(true);
    grid_->setSortOnTitleClick(false);
    grid_->setAccessibleName(QStringLiteral("明细"));
    grid_->setAppendHandler([this]() { appendLine(); });
    l->addWidget(grid_, 1);
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        engine::Dataset* d = grid_->dataset();
        if (!d || section < 0 || section >= static_cast<int>(grid_->columns().size())) return;
        const auto& c = grid_->columns()[section];
        if (GridFilterDialog(*d, c.field, c.title, this)) grid_->refresh();
    });
    grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        auto step = [this](int to) {
            if (browse_.empty() || !browseLoad_) return;
            browsePos_ = std::clamp(to, 0, static_cast<int>(browse_.size()) - 1);
            browseLoad_(browse_[browsePos_]);
        };
        m.addAction(QStringLiteral("首    张"), this, [=]() { step(0); })->setEnabled(!browse_.empty());
        m.addAction(QStringLiteral("上一张"), this, [=]() { step(browsePos_ - 1); })->setEnabled(!browse_.empty());
        m.addAction(QStringLiteral("下一张"), this, [=]() { step(browsePos_ + 1); })->setEnabled(!browse_.empty());
        m.addAction(QStringLiteral("末    张"), this, [=]() { step(static_cast<int>(browse_.size()) - 1); })->setEnabled(!browse_.empty());
        m.addSeparator();
        m.addAction(QStringLiteral("打印设计"), this, [this]() { DesignReport(report_, reportData(), this); });
        m.addAction(QStringLiteral("字段设置"), this, [this]() { ChooseColumns(*grid_, this); });
        m.exec(grid_->view()->viewport()->mapToGlobal(p));
    });
    auto* bottom = new QHBoxLayout;
    maker_ = new QLabel(this);
    maker_->setAccessibleName(QStringLiteral("制单员："));
    bottom->addWidget(maker_);
    bottom->addStretch(1);
    buttons_ = new QHBoxLayout;
    bottom->addLayout(buttons_);
    l->addLayout(bottom);
    addButton(QStringLiteral("保存"), [this]() {
        if (save()) accept();
    });
    addButton(QStringLiteral("删行"), [this]() { deleteLine(); });
    auto* print = new QPushButton(QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("打印"), this);
    auto* menu = new QMenu(print);
    menu->addAction(QStringLiteral("打印"), this, [this]() { PreviewReport(report_, reportData(), this); });
    menu->addAction(QStringLiteral("打印预览"), this, [this]() { PreviewReport(report_, reportData(), this); });
    menu->addAction(QStringLiteral("打印设计"), this, [this]() { DesignReport(report_, reportData(), this); });
    print->setMenu(menu);
    print->setAutoDefault(false);
    buttons_->addWidget(print);
    addButton(QStringLiteral("关闭"), [this]() { reject(); });
}

void DocumentScreen::placeField(const QString& label, QWidget* w, int span) {
    auto* l = new QLabel(label, this);
    l->setBuddy(w);
    w->setAccessibleName(label);
    int row = fieldIndex_ / 3, col = (fieldIndex_ % 3) * 2;
    header_->addWidget(l, row, col, Qt::AlignRight);
    header_->addWidget(w, row, col + 1, 1, span * 2 - 1);
    fieldIndex_ += span;
}

QPushButton* DocumentScreen::addButton(const QString& text, std::function<void()> f) {
    auto* b = new QPushButton(text, this);
    b->setAutoDefault(false);   // Enter moves through the lines; it never saves or closes the document
    connect(b, &QPushButton::clicked, this, [f]() { f(); });
    buttons_->addWidget(b);
    return b;
}

void DocumentScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget* f = focusWidget();
        if (f && (f == grid_->view() || grid_->view()->isAncestorOf(f)))
            grid_->enterNext();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void DocumentScreen::showEvent(QShowEvent* e) {
    // the document's own buttons too (filter bands): none of them is a default button
    for (auto* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    QDialog::showEvent(e);
}

void DocumentScreen::setMaker(const QString& name) { maker_->setText(QStringLiteral("制单员：") + name); }

void DocumentScreen::setBrowseList(std::vector<int> ids, std::function<void(int)> load) {
    browse_ = std::move(ids);
    browseLoad_ = std::move(load);
}

bool DocumentScreen::runSave(const QString& waitText, const std::function<void()>& body) {
    TKWRTOOL::ShowWait(waitText);
    try {
        body();
    } catch (const std::exception& e) {
        TKWRTOOL::HideWait();
        grid_->setEnabled(true);
        TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        return false;
    }
    TKWRTOOL::HideWait();
    TKWRTOOL::Inform(QStringLiteral("保存成功!!!"), QStringLiteral("提示"));
    return true;
}

void DocumentScreen::deleteLine() {
    engine::Dataset* d = grid_->dataset();
    int row = grid_->currentRow();
    if (!d || d->isEmpty() || row < 0) return;
    d->moveTo(row);
    d->remove();
    grid_->refresh();
}

void DocumentScreen::restoreLayout() { RestoreGridLayout(objectName(), *grid_); }
void DocumentScreen::storeLayout() { SaveGridLayout(objectName(), *grid_); }

void DocumentScreen::done(int r) {
    storeLayout();
    QDialog::done(r);
}

} // namespace ui
