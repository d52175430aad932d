// The designed layout of the main window: its components with their settings, and which handler
// serves which event.
#include "Unit1/form/ZirerForm.h"

#include "Unit1/findbar/FindBar.h"
#include "Unit1/findbar/FindInPane.h"
#include "Unit1/form/EditActions.h"
#include "Unit1/form/PaneFont.h"
#include "Unit1/form/RdapAnswerLinks.h"
#include "Unit1/form/ReplyMarks.h"
#include "Unit1/form/ScreenReaderNames.h"
#include "Unit1/form/ServerLinks.h"
#include "Unit1/pane/OutputPane.h"
#include "Unit1/widgets/ActionList.h"
#include "Unit1/widgets/ControlBar.h"
#include "Unit1/widgets/DropDownWidth.h"
#include "Unit1/widgets/ImageList.h"
#include "Unit1/widgets/MenuButton.h"
#include "Unit1/widgets/OneLineEdit.h"
#include "platform/Application.h"
#include "platform/ClientSocket.h"
#include "platform/ErrorDisplay.h"
#include "platform/LogoImage.h"
#include "platform/NamedComboBoxAccessible.h"
#include "platform/Settings.h"
#include "platform/Utf8.h"
#include "resources/BuiltInPictures.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace brenmar {
namespace {

// The client area of the designed window.
constexpr QSize ClientSize(553, 332);
// Buttons of the image toolbars, as the toolkit they were designed with made them.
constexpr QSize ImageButtonSize(23, 22);
constexpr QSize LogoSize(109, 48);

QFont DesignedFont() {
    QFont font(U(DesignedFontFamily));
    font.setPixelSize(12);
    return font;
}

// A flat button that never takes the focus, so that the edit actions keep working on the
// control the user was typing in.
QToolButton* MakeButton(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(U(name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QToolButton* MakeImageButton(QWidget* parent, const char* name, const QIcon& icon,
                             const char* hint) {
    QToolButton* button = MakeButton(parent, name);
    button->setIcon(icon);
    button->setToolTip(U(hint));
    button->setFixedSize(ImageButtonSize);
    return button;
}

QToolButton* MakeActionButton(QWidget* parent, const char* name, QAction* action) {
    QToolButton* button = MakeButton(parent, name);
    button->setDefaultAction(action);
    button->setFixedSize(ImageButtonSize);
    return button;
}

QToolButton* MakeMenuButton(QWidget* parent, const char* name, QMenu* menu) {
    auto* button = new MenuButton(parent);
    button->setObjectName(U(name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The caption's "&" gives the button its Alt shortcut, which drops the menu down as well.
    button->setText(menu->title());
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    return button;
}

QToolBar* MakeBand(const char* name, int minimumWidth) {
    auto* band = new QToolBar(U(name));
    band->setObjectName(U(name));
    band->setIconSize(QSize(16, 16));
    band->setMinimumWidth(minimumWidth);
    return band;
}

// Runs a handler the way the application runs every event handler.
template <typename Handler> auto Guarded(Handler handler) {
    return [handler] { GuardEvent(handler); };
}

} // namespace

// The window's commands, in the action list's order: each one's action, the component that holds
// it (none for a command that only its name finds), and its handler (none for a standard edit
// action, which StandardEditActions runs). A command with no category is a menu's own item,
// outside the action list. A new command is a row here, its place in a menu below, and its
// handler.
const TZirerForm::FormCommand TZirerForm::Commands[] = {
    {&TZirerForm::EditCopy1,
     {"EditCopy1", "編集", "コピー(&C)", "コピー", 0, QKeySequence(Qt::CTRL | Qt::Key_C)},
     nullptr},
    {&TZirerForm::EditCut1,
     {"EditCut1", "編集", "切り取り(&T)", "切り取り", 1, QKeySequence(Qt::CTRL | Qt::Key_X)},
     nullptr},
    {&TZirerForm::EditDelete1,
     {"EditDelete1", "編集", "削除(&D)", nullptr, 2, QKeySequence(Qt::Key_Delete)},
     nullptr},
    {&TZirerForm::EditPaste1,
     {"EditPaste1", "編集", "貼り付け(&P)", "貼り付け", 3, QKeySequence(Qt::CTRL | Qt::Key_V)},
     nullptr},
    {&TZirerForm::EditSelectAll1,
     {"EditSelectAll1", "編集", "すべてを選択(&A)", nullptr, -1,
      QKeySequence(Qt::CTRL | Qt::Key_A)},
     nullptr},
    // The menu shows the key everyone knows; Alt+Backspace undoes as ever.
    {&TZirerForm::EditUndo1,
     {"EditUndo1",
      "編集",
      "元に戻す(&U)",
      nullptr,
      4,
      QKeySequence(Qt::CTRL | Qt::Key_Z),
      {QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
     nullptr},
    {&TZirerForm::EditRedo1,
     {"EditRedo1",
      "編集",
      "やり直し(&R)",
      nullptr,
      -1,
      QKeySequence(Qt::CTRL | Qt::Key_Y),
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}},
     nullptr},
    {&TZirerForm::VerInfo,
     {"VerInfo", "ヘルプ", "バージョン情報(&A)", nullptr, -1, QKeySequence()},
     &TZirerForm::VerInfoExecute},
    {&TZirerForm::Exit,
     {"Exit", "ファイル", "終了(&X)", nullptr, -1, QKeySequence(Qt::CTRL | Qt::Key_Q)},
     &TZirerForm::ExitExecute},
    {&TZirerForm::SaveFileAs,
     {"SaveFileAs", "ファイル", "名前をつけて保存(&A)", nullptr, -1,
      QKeySequence(Qt::CTRL | Qt::Key_S)},
     &TZirerForm::SaveFileAsExecute},
    {&TZirerForm::FollowReferral1,
     {"FollowReferral1", "編集", "照会先に問い合わせる(&J)", nullptr, -1,
      QKeySequence(Qt::CTRL | Qt::Key_J)},
     &TZirerForm::FollowReferral1Execute},
    {&TZirerForm::PreviousReply1,
     {"PreviousReply1", "編集", "前の応答(&B)", nullptr, -1, QKeySequence(Qt::ALT | Qt::Key_Up)},
     &TZirerForm::PreviousReply1Execute},
    {&TZirerForm::NextReply1,
     {"NextReply1", "編集", "次の応答(&N)", nullptr, -1, QKeySequence(Qt::ALT | Qt::Key_Down)},
     &TZirerForm::NextReply1Execute},
    {&TZirerForm::Find1,
     {"Find1", "編集", "検索(&F)...", nullptr, -1, QKeySequence(Qt::CTRL | Qt::Key_F)},
     &TZirerForm::Find1Execute},
    {&TZirerForm::Clear1,
     {"Clear1", "編集", "クリア(&L)", nullptr, 8, QKeySequence()},
     &TZirerForm::ToolButton13Click},
    // Ctrl++ as typed on a US keyboard (Shift and "=") and on a Japanese one (";"), and on the
    // keypad.
    {&TZirerForm::ZoomIn1,
     {"ZoomIn1",
      "編集",
      "拡大(&I)",
      nullptr,
      -1,
      QKeySequence(Qt::CTRL | Qt::Key_Plus),
      {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Semicolon),
       QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)}},
     &TZirerForm::ZoomIn1Execute},
    {&TZirerForm::ZoomOut1,
     {"ZoomOut1",
      "編集",
      "縮小(&M)",
      nullptr,
      -1,
      QKeySequence(Qt::CTRL | Qt::Key_Minus),
      {QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)}},
     &TZirerForm::ZoomOut1Execute},
    {&TZirerForm::ZoomReset1,
     {"ZoomReset1", "編集", "元の大きさ(&Z)", nullptr, -1, QKeySequence(Qt::CTRL | Qt::Key_0)},
     &TZirerForm::ZoomReset1Execute},
    // Out of the pane, where the focus starts, to the query box: the keys of a browser's
    // address bar.
    {&TZirerForm::FocusQuery1,
     {"FocusQuery1",
      "編集",
      "検索データへ移動(&G)",
      nullptr,
      -1,
      QKeySequence(Qt::CTRL | Qt::Key_L),
      {QKeySequence(Qt::Key_F6), QKeySequence(Qt::ALT | Qt::Key_D)}},
     &TZirerForm::FocusQuery1Execute},
    {&TZirerForm::AddServer1,
     {"AddServer1", "サーバー", "サーバー追加(&A)", nullptr, 6, QKeySequence()},
     &TZirerForm::ToolButton1Click},
    {&TZirerForm::DeleteServer1,
     {"DeleteServer1", "サーバー", "サーバー削除(&D)", nullptr, 2, QKeySequence()},
     &TZirerForm::ToolButton2Click},
    {&TZirerForm::F1,
     {"F1", nullptr, "フォント変更(&O)...", nullptr, -1, QKeySequence()},
     &TZirerForm::F1Click},
};

// The menus' items from the top: a command by its name, or a separator and its component. Every
// command is in one, with its keys; no two items of a menu share a letter.
const TZirerForm::FormMenu TZirerForm::Menus[] = {
    {&TZirerForm::File1,
     "File1",
     "ファイル(&F)",
     {{"SaveFileAs"}, {"N1", &TZirerForm::N1}, {"Exit"}}},
    {&TZirerForm::Edit1,
     "Edit1",
     "編集(&E)",
     {{"EditUndo1"},
      {"EditRedo1"},
      {"N5", &TZirerForm::N5},
      {"EditCut1"},
      {"EditCopy1"},
      {"EditPaste1"},
      {"EditDelete1"},
      {"EditSelectAll1"},
      {"Clear1"},
      {"N2", &TZirerForm::N2},
      {"F1"},
      {"ZoomIn1"},
      {"ZoomOut1"},
      {"ZoomReset1"},
      {"N3", &TZirerForm::N3},
      {"FollowReferral1"},
      {"PreviousReply1"},
      {"NextReply1"},
      {"N4", &TZirerForm::N4},
      {"Find1"},
      {"FocusQuery1"}}},
    {&TZirerForm::Server1, "Server1", "サーバー(&S)", {{"AddServer1"}, {"DeleteServer1"}}},
    {&TZirerForm::Help1, "Help1", "ヘルプ(&H)", {{"VerInfo"}}},
};

void TZirerForm::buildLayout() {
    RegisterBuiltInPictures();
    InstallNamedComboBoxAccessibility();
    setObjectName(QStringLiteral("ZirerForm"));
    setWindowTitle(U(ProductName));
    setWindowIcon(ApplicationIcon());
    setFont(DesignedFont());

    ALIL = new ImageList(this);
    ALIL->setObjectName(QStringLiteral("ALIL"));
    buildActions();
    buildMenus();

    Info = new OutputPane;
    Info->setObjectName(QStringLiteral("Info"));
    rdapLinks_ = new RdapAnswerLinks(*Info, this);
    Info->setLinkFinder(
        [this](std::size_t line, TextView bytes) {
            const std::optional<std::size_t> reply =
                replyMarks_ ? replyMarks_->starts().before(line + 1) : std::nullopt;
            return rdapLinks_->linkIn(line, bytes, reply.value_or(0));
        },
        U("このサーバーに問い合わせる"));
    Info->setText(Text(ProductName) + "\r\n");
    // The caret starts at the end, so that the pane follows the first reply as it arrives.
    const OutputPane::Position end{Info->lineCount() - 1, 0};
    Info->select(end, end);

    CMark = new LogoImage;
    CMark->setObjectName(QStringLiteral("CMark"));
    CMark->setFixedSize(LogoSize);
    CMark->setToolTip(U(MakerWebAddress));
    CMark->setPicture(QImage(LogoPicture), SharpPicture(LogoPicture));

    buildControlBar();

    auto* client = new QWidget;
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ControlBar1);
    column->addWidget(Info, 1);
    FindBar1 = new FindBar;
    FindBar1->setObjectName(QStringLiteral("FindBar1"));
    FindBar1->hide();
    column->addWidget(FindBar1);
    setCentralWidget(client);
    // Every menu button shows, measured in the window's font: the server box beside them gives
    // up room first.
    ToolBar3->ensurePolished();
    for (QToolButton* button : {ToolButton8, ToolButton9, ToolButton14, ToolButton10}) {
        button->ensurePolished();
    }
    ToolBar3->setMinimumWidth(std::max(200, ToolBar3->sizeHint().width()));
    // The server band keeps its two buttons and the box its least width; the rest is the box's.
    ToolBar1->ensurePolished();
    ServerList->ensurePolished();
    ToolBar1->setMinimumWidth(ToolBar1->sizeHint().width() -
                              std::max(ServerList->sizeHint().width(), ServerList->minimumWidth()) +
                              ServerList->minimumWidth());

    Sb = new QStatusBar;
    Sb->setObjectName(QStringLiteral("Sb"));
    Sb->setSizeGripEnabled(true);
    Sb->setFont(QToolTip::font());
    SbDetail = new QLabel;
    SbDetail->setObjectName(QStringLiteral("SbDetail"));
    SbDetail->setTextFormat(Qt::PlainText);
    Sb->addPermanentWidget(SbDetail);
    setStatusBar(Sb);

    CS->setObjectName(QStringLiteral("CS"));
    connect(CS, &ClientSocket::errorDescribed, this, &TZirerForm::showDetail);

    resize(ClientSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    QWidget::setTabOrder(Info, ServerList);
    QWidget::setTabOrder(ServerList, InputData);
    Info->setFocus();

    editActions_ = std::make_unique<StandardEditActions>(
        this, StandardEditActions::Actions{EditCut1, EditCopy1, EditPaste1, EditDelete1,
                                           EditSelectAll1, EditUndo1, EditRedo1});
    NameForScreenReaders(*this);
    bindHandlers();
}

void TZirerForm::buildActions() {
    AL = new ActionList(*ALIL, this);
    AL->setObjectName(QStringLiteral("AL"));
    for (const FormCommand& command : Commands) {
        QAction* action = nullptr;
        if (command.settings.category != nullptr) {
            action = AL->add(command.settings);
        } else {
            action = new QAction(U(command.settings.caption), this);
            action->setObjectName(U(command.settings.name));
        }
        if (command.component != nullptr) {
            this->*command.component = action;
        }
        if (command.handler != nullptr) {
            connect(
                action, &QAction::triggered, this,
                Guarded([this, action, handler = command.handler] { (this->*handler)(action); }));
        }
    }
}

void TZirerForm::buildMenus() {
    // The menus are not on a menu bar: they drop down from the buttons of ToolBar3.
    for (const FormMenu& layout : Menus) {
        auto* menu = new QMenu(U(layout.title), this);
        menu->setObjectName(U(layout.name));
        this->*layout.component = menu;
        for (const MenuItem& item : layout.items) {
            if (item.separator != nullptr) {
                QAction* separator = menu->addSeparator();
                separator->setObjectName(U(item.name));
                this->*item.separator = separator;
            } else {
                menu->addAction(findChild<QAction*>(U(item.name)));
            }
        }
    }
}

void TZirerForm::buildControlBar() {
    ControlBar1 = new ControlBar;
    ControlBar1->setObjectName(QStringLiteral("ControlBar1"));

    ToolBar3 = MakeBand("ToolBar3", 200);
    ToolButton8 = MakeMenuButton(ToolBar3, "ToolButton8", File1);
    ToolButton9 = MakeMenuButton(ToolBar3, "ToolButton9", Edit1);
    ToolButton14 = MakeMenuButton(ToolBar3, "ToolButton14", Server1);
    ToolButton10 = MakeMenuButton(ToolBar3, "ToolButton10", Help1);
    ToolBar3->addWidget(ToolButton8);
    ToolBar3->addWidget(ToolButton9);
    ToolBar3->addWidget(ToolButton14);
    ToolBar3->addWidget(ToolButton10);
    // Menu buttons without the arrow of a drop-down button, close together as on a menu bar, so
    // that all four stand beside the server box at the designed width.
    ToolBar3->setStyleSheet(QStringLiteral("QToolButton { padding-left: 1px; padding-right: 1px; }"
                                           " QToolButton::menu-indicator { image: none; }"));

    ToolBar1 = MakeBand("ToolBar1", 0);
    ServerList = new QComboBox;
    ServerList->setObjectName(QStringLiteral("ServerList"));
    ServerList->setEditable(true);
    // Enter in the server box neither adds to the list nor starts a query.
    ServerList->setInsertPolicy(QComboBox::NoInsert);
    // The box shows a host name at the designed window size and takes the row's room beyond it,
    // so that a long host name or an RDAP URL shows whole in a wide window.
    ServerList->setMinimumWidth(82);
    ServerList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The box's width follows the window and its entries have one height: measuring every
    // entry's text, which for a list file of megabytes holds the window up for minutes, is
    // never needed.
    ServerList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    static_cast<QListView*>(ServerList->view())->setUniformItemSizes(true);
    KeepDropDownAsWideAsEntries(*ServerList);
    MakeOneLineEdit(*ServerList->lineEdit());
    ServerList->setEditText(U(DefaultWhoisServer));
    ToolBar1->addWidget(ServerList);
    ToolButton3 = ToolBar1->addSeparator();
    ToolButton3->setObjectName(QStringLiteral("ToolButton3"));
    ToolButton1 = MakeImageButton(ToolBar1, "ToolButton1", ALIL->icon(6), "サーバー追加");
    ToolButton2 = MakeImageButton(ToolBar1, "ToolButton2", ALIL->icon(2), "サーバー削除");
    ToolBar1->addWidget(ToolButton1);
    ToolBar1->addWidget(ToolButton2);

    InputDataBand = MakeBand("InputDataBand", 0);
    InputData = new QLineEdit;
    InputData->setObjectName(QStringLiteral("InputData"));
    InputData->setToolTip(U("検索データ"));
    InputData->setPlaceholderText(U("検索データ (Ctrl+L)"));
    MakeOneLineEdit(*InputData);
    InputData->setFixedWidth(258);
    InputDataBand->addWidget(InputData);

    ToolBar2 = MakeBand("ToolBar2", 128);
    ToolButton4 = MakeActionButton(ToolBar2, "ToolButton4", EditCut1);
    ToolButton5 = MakeActionButton(ToolBar2, "ToolButton5", EditCopy1);
    ToolButton6 = MakeActionButton(ToolBar2, "ToolButton6", EditPaste1);
    ToolButton7 = MakeActionButton(ToolBar2, "ToolButton7", EditDelete1);
    ToolBar2->addWidget(ToolButton4);
    ToolBar2->addWidget(ToolButton5);
    ToolBar2->addWidget(ToolButton6);
    ToolBar2->addWidget(ToolButton7);
    ToolButton12 = ToolBar2->addSeparator();
    ToolButton12->setObjectName(QStringLiteral("ToolButton12"));
    ToolButton13 = MakeImageButton(ToolBar2, "ToolButton13", ALIL->icon(8), "クリア");
    ToolBar2->addWidget(ToolButton13);

    ControlBar1->addBand(ToolBar3);
    ControlBar1->addBand(ToolBar1);
    ControlBar1->startRow();
    ControlBar1->addBand(InputDataBand);
    ControlBar1->addBand(ToolBar2);
    ControlBar1->setLogo(CMark);

    // No button of the bands is a stop in the tab order, the toolbars' own included.
    for (QToolButton* button : ControlBar1->findChildren<QToolButton*>()) {
        button->setFocusPolicy(Qt::NoFocus);
    }
}

void TZirerForm::bindHandlers() {
    connect(ToolButton1, &QToolButton::clicked, this,
            Guarded([this] { ToolButton1Click(ToolButton1); }));
    connect(ToolButton2, &QToolButton::clicked, this,
            Guarded([this] { ToolButton2Click(ToolButton2); }));
    connect(ToolButton13, &QToolButton::clicked, this,
            Guarded([this] { ToolButton13Click(ToolButton13); }));
    connect(CMark, &LogoImage::clicked, this, Guarded([this] { CMarkClick(CMark); }));
    connect(Info, &OutputPane::linkActivated, this,
            [this](const PaneLink& link) { GuardEvent([&] { InfoLinkActivated(Info, link); }); });
    find_ = std::make_unique<FindInPane>(*Info, *FindBar1);
    replyMarks_ = std::make_unique<ReplyMarks>(*Info);
    // F3 and Shift+F3 go on finding while the pane has the focus; in the bar they are its own.
    auto* findNext =
        new QShortcut(QKeySequence(Qt::Key_F3), Info, nullptr, nullptr, Qt::WidgetShortcut);
    connect(findNext, &QShortcut::activated, this, Guarded([this] { find_->next(); }));
    auto* findPrevious = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), Info, nullptr, nullptr,
                                       Qt::WidgetShortcut);
    connect(findPrevious, &QShortcut::activated, this, Guarded([this] { find_->previous(); }));
    stopKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(stopKey_, &QShortcut::activated, this, Guarded([this] { StopQueryExecute(stopKey_); }));
    InputData->installEventFilter(this);
    Info->viewport()->installEventFilter(this);
    ServerList->installEventFilter(this);
    ServerList->lineEdit()->installEventFilter(this);
    for (QToolButton* button : {ToolButton4, ToolButton5, ToolButton6, ToolButton7}) {
        button->installEventFilter(this);
    }
    CS->setEvents(&exchange_);
}

} // namespace brenmar
