#include "Unit1/form/ScreenReaderNames.h"

#include "Unit1/form/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "Unit1/widgets/ControlBar.h"
#include "platform/LogoImage.h"
#include "platform/Settings.h"
#include "platform/Utf8.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace brenmar {
namespace {

void Name(QWidget* widget, const char* name, const char* description = nullptr) {
    widget->setAccessibleName(U(name));
    if (description != nullptr) {
        widget->setAccessibleDescription(U(description));
    }
}

// A toolbar is known by its title. Its overflow button stays in the accessibility tree even
// while hidden.
void NameBand(QToolBar* band, const char* name) {
    band->setWindowTitle(U(name));
    Name(band, name);
    for (QAction* action : band->actions()) {
        if (action->isSeparator()) {
            if (QWidget* separator = band->widgetForAction(action)) {
                Name(separator, "区切り");
            }
        }
    }
    for (auto* more : band->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        Name(more, "ほかのボタン");
    }
}

} // namespace

void NameForScreenReaders(TZirerForm& form) {
    Name(&form, ProductName, "whois クライアント");
    Name(form.centralWidget(), ProductName);
    Name(form.ControlBar1, "ツールバー");
    // The rows that hold the bands are a window of their own inside the control bar.
    for (auto* rows : form.ControlBar1->findChildren<QMainWindow*>()) {
        Name(rows, "ツールバーの段");
    }
    NameBand(form.ToolBar3, "メニュー");
    NameBand(form.ToolBar1, "サーバー");
    NameBand(form.InputDataBand, "検索データ");
    NameBand(form.ToolBar2, "編集");

    Name(form.InputData, "検索データ", "Enter で検索を始めます");
    // The box's name says what it is; its text, the server's host name, is its value.
    Name(form.ServerList, "サーバー", "問い合わせる whois サーバー");
    if (QLineEdit* edit = form.ServerList->lineEdit()) {
        Name(edit, "サーバー", "問い合わせる whois サーバー");
    }
    Name(form.ServerList->view(), "サーバー一覧");
    Name(form.ToolButton1, "サーバー追加", "サーバーを一覧に加えます");
    Name(form.ToolButton2, "サーバー削除", "サーバーを一覧から外します");
    Name(form.ToolButton13, "クリア", "検索結果を消します");
    Name(form.Info, "検索結果", "サーバーの応答");
    Name(form.Info->verticalScrollBar(), "検索結果のスクロールバー");
    Name(form.Info->horizontalScrollBar(), "検索結果の横スクロールバー");
    Name(form.CMark, "メーカーのホームページ", MakerWebAddress);
    // The status bar is named by its text, which is announced whenever it changes.
    form.Sb->setAccessibleDescription(U("状態"));
    // Named by its text too, announced as it changes: the last reply's header or what failed.
    Name(form.SbDetail, "詳細", "応答の情報、または何が起きたか");
    for (auto* grip : form.Sb->findChildren<QSizeGrip*>()) {
        Name(grip, "サイズ変更");
    }
}

} // namespace brenmar
