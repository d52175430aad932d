#pragma once

#include "Unit1/pane/PaneLink.h"
#include "Unit1/widgets/ActionList.h"
#include "choices/UserChoices.h"
#include "rdap/RdapWindow.h"
#include "servers/ServerList.h"
#include "whois/Referral.h"
#include "whois/SocketApi.h"
#include "whois/WhoisExchange.h"

#include <QFont>
#include <QMainWindow>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QShortcut;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace brenmar {

class ClientSocket;
class ControlBar;
class FindBar;
class FindInPane;
class FontDialog;
class ImageList;
class LogoImage;
class OutputPane;
class QueryDispatch;
class RdapAnswerLinks;
class RdapParts;
class QueryRecall;
class ReplyMarks;
class SaveDialog;
class StandardEditActions;

// The main window: query box, server box, output pane and status bar, the menus that drop down
// from the buttons of its control bar, and the whois exchange that binds them to the socket.
class TZirerForm : public QMainWindow, private RdapWindow {
    Q_OBJECT
  public:
    // Builds the layout, then fills the server box's list from the user's "Korvane.LST" or else
    // the starter list "Brenmar.LST", and replaces the logo by "mark.bmp" (`ProgramFiles` says
    // where each is), each when that file is there. Throws the platform's error when a file is
    // there but cannot be read.
    explicit TZirerForm(QWidget* parent = nullptr);
    ~TZirerForm() override;

    // The components of the layout.
    QMenu* File1;
    QMenu* Edit1;
    QMenu* Server1;
    QMenu* Help1;
    ImageList* ALIL;
    ActionList* AL;
    QAction* EditCopy1;
    QAction* EditCut1;
    QAction* EditDelete1;
    QAction* EditPaste1;
    QAction* EditSelectAll1;
    QAction* EditUndo1;
    QAction* EditRedo1;
    QAction* Clear1;
    QAction* ZoomIn1;
    QAction* ZoomOut1;
    QAction* ZoomReset1;
    QAction* FocusQuery1;
    QAction* AddServer1;
    QAction* DeleteServer1;
    QAction* VerInfo;
    QAction* Exit;
    QAction* SaveFileAs;
    QAction* FollowReferral1;
    QAction* PreviousReply1;
    QAction* NextReply1;
    QAction* Find1;
    QAction* N1;
    QAction* N2;
    QAction* F1;
    QAction* N3;
    QAction* N4;
    QAction* N5;
    OutputPane* Info;
    FindBar* FindBar1;
    QStatusBar* Sb;
    // Beside the status text: what went wrong, in plain words with the server and port.
    QLabel* SbDetail;
    ControlBar* ControlBar1;
    QToolBar* ToolBar1;
    QComboBox* ServerList;
    QAction* ToolButton3;
    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QToolBar* ToolBar2;
    QToolButton* ToolButton4;
    QToolButton* ToolButton5;
    QToolButton* ToolButton6;
    QToolButton* ToolButton7;
    QAction* ToolButton12;
    QToolButton* ToolButton13;
    QToolBar* ToolBar3;
    QToolButton* ToolButton8;
    QToolButton* ToolButton9;
    QToolButton* ToolButton14;
    QToolButton* ToolButton10;
    QToolBar* InputDataBand;
    QLineEdit* InputData;
    QueryRecall* InputDataRecall;
    LogoImage* CMark;
    ClientSocket* CS;
    SaveDialog* SD;
    FontDialog* FD;

    // Handlers, each bound to its event by the layout. The socket's events (CSLookup,
    // CSConnecting, CSConnect, CSRead, CSDisconnect, CSError) go to the exchange's handlers of
    // those names directly.
    void VerInfoExecute(QObject* Sender);
    void ExitExecute(QObject* Sender);
    void ToolButton1Click(QObject* Sender);
    void ToolButton2Click(QObject* Sender);
    void SaveFileAsExecute(QObject* Sender);
    void F1Click(QObject* Sender);
    // Enter (character 13) in the query box is swallowed (set to 0) and starts a query; any other
    // key passes.
    void InputDataKeyPress(QObject* Sender, char& Key);
    void ToolButton13Click(QObject* Sender);
    void CMarkClick(QObject* Sender);
    // Escape in the window: ends the query that is looking up, connecting or receiving.
    void StopQueryExecute(QObject* Sender);
    // Ctrl+J: asks the server that the newest reply's last referral names (for an RDAP answer,
    // its related RDAP service, else its whois server), or says in the status bar why not.
    void FollowReferral1Execute(QObject* Sender);
    // Ctrl+click on a link in the pane, or its context menu's item: asks the server the link
    // names, or says in the status bar why not.
    void InfoLinkActivated(QObject* Sender, const PaneLink& link);
    // Puts `host` into the server box, its list unchanged, and starts the query again with the
    // query box's text.
    void FollowServer(const Text& host);
    // Starts a query by the server box's text with the query box's, as Enter in the query box,
    // Enter in its drop-down and following a server do.
    void StartQuery();
    // Alt+Up and Alt+Down: the caret and the view go to the start of the reply before or after
    // the caret's line.
    void PreviousReply1Execute(QObject* Sender);
    void NextReply1Execute(QObject* Sender);
    // Ctrl+F: the find bar under the pane, with the pane's selection as the text to find.
    void Find1Execute(QObject* Sender);
    // Ctrl+L, F6 and Alt+D: the focus to the query box, its text selected.
    void FocusQuery1Execute(QObject* Sender);
    // Ctrl++, Ctrl+- and Ctrl+0, and Ctrl with the wheel over the pane: the pane's font a step
    // larger or smaller, or at its own size again.
    void ZoomIn1Execute(QObject* Sender);
    void ZoomOut1Execute(QObject* Sender);
    void ZoomReset1Execute(QObject* Sender);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // A command of the window and a menu, as the layout's tables give them.
    struct FormCommand {
        QAction* TZirerForm::*component;
        ActionSettings settings;
        void (TZirerForm::*handler)(QObject* Sender);
    };
    struct MenuItem {
        const char* name;
        QAction* TZirerForm::*separator = nullptr;
    };
    struct FormMenu {
        QMenu* TZirerForm::*component;
        const char* name;
        const char* title;
        std::vector<MenuItem> items;
    };
    static const FormCommand Commands[];
    static const FormMenu Menus[];

    void buildLayout();
    void buildActions();
    void buildMenus();
    void buildControlBar();
    void bindHandlers();
    void loadServerList();
    void showServerListChange(const ServerListChange& change);
    void loadLogo();
    void loadQueryHistory();
    // The choices of the last run: the pane's font and zoom, the window's place, the server and
    // the find's case option. They are kept when the window closes.
    void loadChoices();
    void keepChoices();
    void placeWindow(const WindowPlace& place);
    void setPaneZoom(int percent);
    void moveToReply(std::optional<std::size_t> line);
    // Asks `server`, or says in the status bar why not.
    void followReferral(const Referral& server);

    // What the exchange reads and writes of the window.
    Text queryText() const override;
    std::string queryUtf8() const override;
    void rdapAnswerBegins() override;
    void rdapAnswerEnds(const std::vector<AnswerLink>& links) override;
    Text serverText() const override;
    void setStatusText(const std::string& utf8) override;
    void appendLines(const std::vector<Text>& lines) override;
    void querySent(const Text& query) override;
    void replyEnded(ReplyEnd how) override;
    // What the detail field beside the status says; a screen reader hears it as its name.
    void showDetail(const QString& text);
    void fitDetail();

    // Escape while the window is active; a menu or dialog that is open takes its own Escape.
    QShortcut* stopKey_ = nullptr;
    WhoisExchange exchange_;
    // RDAP where the server box asks for it; the dispatch chooses between the two exchanges.
    RdapParts* rdap_;
    // The lines RDAP answers wrote, where only the answers' structure names servers.
    RdapAnswerLinks* rdapLinks_ = nullptr;
    std::unique_ptr<QueryDispatch> dispatch_;
    // The server box's list as code page 932 texts; the box shows each entry decoded.
    ServerListItems serverItems_;
    // Where every change to the list is written.
    std::string korvanePath_;
    std::unique_ptr<StandardEditActions> editActions_;
    // Find in the pane, between the find bar and the pane; F3 and Shift+F3 in the pane too.
    std::unique_ptr<FindInPane> find_;
    // Where each reply in the pane began.
    std::unique_ptr<ReplyMarks> replyMarks_;
    std::string choicesPath_;
    UserChoices choices_;
    // The pane's font before zoom: the one chosen, or the default.
    QFont paneFont_;
    // What the wheel turned with Ctrl by less than a notch.
    int zoomWheel_ = 0;
    // The detail beside the status, whole.
    QString detail_;
    // The server box's text when the newest query started.
    Text askedServer_;
};

// The main window of the running program, set by the start-up.
extern TZirerForm* ZirerForm;

} // namespace brenmar
