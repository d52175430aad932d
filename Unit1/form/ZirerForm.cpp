#include "Unit1/form/ZirerForm.h"

#include "Unit1/findbar/FindInPane.h"
#include "Unit1/form/EditActions.h"
#include "Unit1/form/FontCommand.h"
#include "Unit1/form/PaneFont.h"
#include "Unit1/form/QueryRecall.h"
#include "Unit1/form/RdapAnswerLinks.h"
#include "Unit1/form/ReplyMarks.h"
#include "Unit1/form/SaveOutput.h"
#include "Unit1/form/ServerLinks.h"
#include "Unit1/pane/OutputPane.h"
#include "Unit2/AboutForm.h"
#include "choices/UserChoicesFile.h"
#include "dispatch/QueryDispatch.h"
#include "panestore/PaneStore.h"
#include "platform/BitmapLoader.h"
#include "platform/ClientSocket.h"
#include "platform/Cp932.h"
#include "platform/ErrorDisplay.h"
#include "platform/LogoImage.h"
#include "platform/OpenUrl.h"
#include "platform/ProgramFiles.h"
#include "platform/RdapParts.h"
#include "platform/ServerListFolder.h"
#include "platform/Settings.h"
#include "rdap/FollowTarget.h"
#include "servers/QueryHistoryFile.h"
#include "servers/RegularFile.h"
#include "servers/ServerList.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

namespace brenmar {

TZirerForm* ZirerForm = nullptr;

namespace {

// Character 13 comes only from Enter with no modifier (the keypad's Enter included); a key with
// Ctrl, Alt or Shift, or another key that the platform gives a CR or LF, is no character here.
std::optional<char> KeyCharacter(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        if ((event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            return '\r';
        }
        return std::nullopt;
    }
    const QString typed = event.text();
    if (typed.size() == 1 && typed.front().unicode() < 0x80 && typed.front() != u'\r' &&
        typed.front() != u'\n') {
        return static_cast<char>(typed.front().unicode());
    }
    return std::nullopt;
}

// Changes the server box's list while its edit field keeps its text: the box puts an entry
// there when it gets its first entry or loses the current one.
template <typename Change> void KeepingEditText(QComboBox& box, Change change) {
    const QString typed = box.currentText();
    change();
    if (box.currentText() != typed) {
        box.setEditText(typed);
    }
}

} // namespace

TZirerForm::TZirerForm(QWidget* parent)
    : QMainWindow(parent), CS(new ClientSocket(this)), exchange_(*this, *CS),
      rdap_(new RdapParts(*this, UserRdapFolder(), ShippedRdapFolder(),
                          QUrl(QStringLiteral("https://data.iana.org/rdap/")), {}, this)),
      dispatch_(new QueryDispatch(static_cast<RdapWindow&>(*this), exchange_, rdap_->exchange(),
                                  FindProgramFiles().shipped + "autoquery")) {
    buildLayout();
    loadChoices();
    SD = new SaveDialog(this);
    FD = new FontDialog(paneFont_, this);
    // The exchange's receive buffer starts empty with it; then the two files beside the program.
    loadServerList();
    loadLogo();
    loadQueryHistory();
}

TZirerForm::~TZirerForm() = default;

void TZirerForm::loadServerList() {
    korvanePath_ = ServerListFolder() + KorvaneListFileName;
    serverItems_ = ServerListItems(LoadServerList(korvanePath_, StarterListPath()));
    QStringList decoded;
    for (const Text& entry : serverItems_.entries()) {
        decoded << Cp932ToUnicode(entry).text;
    }
    KeepingEditText(*ServerList, [&] { ServerList->addItems(decoded); });
    serverItems_.setChangeListener(
        [this](const ServerListChange& change) { showServerListChange(change); });
}

void TZirerForm::showServerListChange(const ServerListChange& change) {
    const int index = static_cast<int>(change.index);
    KeepingEditText(*ServerList, [&] {
        if (change.kind == ServerListChange::Kind::Added) {
            ServerList->insertItem(index,
                                   Cp932ToUnicode(serverItems_.entries()[change.index]).text);
        } else {
            ServerList->removeItem(index);
        }
    });
}

void TZirerForm::loadLogo() {
    const std::string path = LogoPath();
    if (IsRegularFile(path)) {
        CMark->setPicture(LoadBitmapFile(path));
    }
}

void TZirerForm::loadQueryHistory() {
    InputDataRecall = new QueryRecall(
        *InputData, ServerListFolder() + QueryHistoryFileName, [this] { StartQuery(); },
        [this](const Text& server) { ServerList->setEditText(Cp932ToUnicode(server).text); });
    InputDataRecall->setObjectName(QStringLiteral("InputDataRecall"));
}

void TZirerForm::loadChoices() {
    choicesPath_ = ServerListFolder() + UserChoicesFileName;
    choices_ = ReadUserChoicesFile(choicesPath_);
    paneFont_ = KeptPaneFont(choices_.paneFont);
    Info->setFont(Zoomed(paneFont_, choices_.zoomPercent));
    if (choices_.server) {
        ServerList->setEditText(Cp932ToUnicode(*choices_.server).text);
    }
    FindBar1->setMatchCase(choices_.findMatchCase);
    if (choices_.window) {
        placeWindow(*choices_.window);
    }
}

void TZirerForm::placeWindow(const WindowPlace& place) {
    const QRect frame(place.x, place.y, place.width, place.height);
    // A place on a screen that is no longer there is not taken: the window opens centred.
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    resize(QSize(place.width, place.height).boundedTo(available.size()));
    if (available.intersects(frame)) {
        move(place.x, place.y);
    } else {
        move(available.center() - rect().center());
    }
    if (place.maximised) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void TZirerForm::keepChoices() {
    const bool maximised = isMaximized();
    const QRect normal = maximised ? normalGeometry() : QRect(pos(), size());
    choices_.window =
        WindowPlace{normal.x(), normal.y(), normal.width(), normal.height(), maximised};
    choices_.findMatchCase = FindBar1->matchCase();
    WriteUserChoicesFile(choicesPath_, choices_);
}

void TZirerForm::VerInfoExecute(QObject* /*Sender*/) {
    AboutForm->exec();
}

void TZirerForm::ExitExecute(QObject* /*Sender*/) {
    close();
}

void TZirerForm::closeEvent(QCloseEvent* event) {
    // The program ends at once: a reply still arriving adds nothing more.
    CS->setEvents(nullptr);
    rdap_->exchange().drop();
    keepChoices();
    event->accept();
}

void TZirerForm::InputDataKeyPress(QObject* /*Sender*/, char& Key) {
    if (Key != '\r') {
        return;
    }
    // Swallowed before the start, so the key stays swallowed when the start fails.
    Key = 0;
    StartQuery();
}

void TZirerForm::StartQuery() {
    InputDataRecall->queryStarted();
    showDetail({});
    askedServer_ = serverText();
    dispatch_->start();
}

void TZirerForm::ToolButton1Click(QObject* /*Sender*/) {
    AddServer(serverItems_, serverText(), korvanePath_);
}

void TZirerForm::ToolButton2Click(QObject* /*Sender*/) {
    DeleteServer(serverItems_, serverText(), korvanePath_);
}

void TZirerForm::SaveFileAsExecute(QObject* /*Sender*/) {
    // The text as it is when the dialog closes, lines that arrived meanwhile included.
    // The RDAP answer is offered while it is the one shown, and the body offered is written
    // even if another query starts while the dialog is open.
    const std::shared_ptr<const std::string> answer = rdap_->exchange().answerToSave();
    if (!SD->execute(ProposedSaveName(InputData->text()), answer != nullptr)) {
        return;
    }
    switch (SD->kind()) {
    case SaveDialog::Kind::RdapJson:
        WriteWholeFile(SD->fileName(), *answer);
        break;
    case SaveDialog::Kind::PaneUtf8:
        WriteWholeFile(SD->fileName(), PaneTextAsUtf8(Info->store()));
        break;
    case SaveDialog::Kind::PaneBytes:
        WriteWholeFile(SD->fileName(), Info->bytes());
        break;
    }
}

void TZirerForm::F1Click(QObject* /*Sender*/) {
    if (FD->execute()) {
        paneFont_ = FD->font();
        choices_.paneFont = DescribePaneFont(paneFont_);
        Info->setFont(Zoomed(paneFont_, choices_.zoomPercent));
    }
}

void TZirerForm::ToolButton13Click(QObject* /*Sender*/) {
    // One step to undo, so that Ctrl+Z gives the whole pane back byte for byte, where the
    // replies began with it.
    replyMarks_->clearing();
    Info->clearUndoably();
    // An answer still arriving is shown when it comes; one shown already is gone with the text.
    if (!rdap_->exchange().running()) {
        rdap_->exchange().drop();
    }
}

void TZirerForm::CMarkClick(QObject* /*Sender*/) {
    OpenWebAddress(MakerWebAddress);
}

void TZirerForm::StopQueryExecute(QObject* /*Sender*/) {
    dispatch_->stop();
}

void TZirerForm::FollowReferral1Execute(QObject* /*Sender*/) {
    // An RDAP answer is followed by its structure only: text in its values never names a server.
    if (rdap_->exchange().newestReplyIsRdap()) {
        const std::optional<FollowTarget> target = ChooseFollowTarget(rdap_->exchange().links());
        if (!target) {
            setStatusText("照会先が見つかりません");
        } else if (!target->refusal.empty()) {
            setStatusText(target->refusal);
        } else {
            FollowServer(target->server);
        }
        return;
    }
    // Never the server that gave the reply: a registrar naming itself would only answer again.
    const std::size_t newest = replyMarks_->starts().newest().value_or(0);
    const std::optional<PaneReferral> found =
        LastReferral(Info->bytes(), newest, FindReferral, dispatch_->answeredBy());
    if (found) {
        followReferral(found->referral);
    } else if (const std::optional<Referral> listed = dispatch_->listedServer(Info->bytes().substr(
                   newest < Info->store().lineCount() ? Info->store().lineStart(newest)
                                                      : Info->store().size()))) {
        followReferral(*listed);
    } else {
        setStatusText("照会先が見つかりません");
    }
}

void TZirerForm::InfoLinkActivated(QObject* /*Sender*/, const PaneLink& link) {
    followReferral(ServerOfLink(link));
}

void TZirerForm::followReferral(const Referral& server) {
    if (server.followable()) {
        FollowServer(server.host);
    } else {
        setStatusText(server.refusalText());
    }
}

void TZirerForm::FollowServer(const Text& host) {
    ServerList->setEditText(Cp932ToUnicode(host).text);
    StartQuery();
}

void TZirerForm::PreviousReply1Execute(QObject* /*Sender*/) {
    moveToReply(replyMarks_->starts().before(static_cast<std::size_t>(Info->caret().line)));
}

void TZirerForm::NextReply1Execute(QObject* /*Sender*/) {
    moveToReply(replyMarks_->starts().after(static_cast<std::size_t>(Info->caret().line)));
}

void TZirerForm::Find1Execute(QObject* /*Sender*/) {
    find_->open();
}

void TZirerForm::FocusQuery1Execute(QObject* /*Sender*/) {
    InputData->setFocus(Qt::ShortcutFocusReason);
    InputData->selectAll();
}

void TZirerForm::ZoomIn1Execute(QObject* /*Sender*/) {
    setPaneZoom(ZoomedIn(choices_.zoomPercent));
}

void TZirerForm::ZoomOut1Execute(QObject* /*Sender*/) {
    setPaneZoom(ZoomedOut(choices_.zoomPercent));
}

void TZirerForm::ZoomReset1Execute(QObject* /*Sender*/) {
    setPaneZoom(100);
}

void TZirerForm::setPaneZoom(int percent) {
    choices_.zoomPercent = percent;
    Info->setFont(Zoomed(paneFont_, percent));
}

void TZirerForm::moveToReply(std::optional<std::size_t> line) {
    if (!line || *line >= static_cast<std::size_t>(Info->lineCount())) {
        return;
    }
    // The caret moves in the pane, where a screen reader hears it, and the reply's first line
    // goes to the top of the view as far as the scroll range lets it.
    Info->setFocus();
    const OutputPane::Position start{static_cast<int>(*line), 0};
    Info->select(start, start);
    Info->verticalScrollBar()->setValue(start.line);
}

Text TZirerForm::queryText() const {
    return UnicodeToCp932(InputData->text());
}

void TZirerForm::rdapAnswerBegins() {
    rdapLinks_->answerBegins();
}

void TZirerForm::rdapAnswerEnds(const std::vector<AnswerLink>& links) {
    rdapLinks_->answerEnds(links);
}

std::string TZirerForm::queryUtf8() const {
    return Cp932ToUnicode(queryText()).text.toStdString();
}

Text TZirerForm::serverText() const {
    // An entry is shown decoded, and some bytes have no exact Unicode form: while the box shows
    // a picked entry as it is, the entry's own bytes stand, not those of what it looks like.
    const int picked = ServerList->currentIndex();
    const QString shown = ServerList->currentText();
    if (picked >= 0 && static_cast<std::size_t>(picked) < serverItems_.entries().size() &&
        shown == ServerList->itemText(picked)) {
        return serverItems_.entries()[static_cast<std::size_t>(picked)];
    }
    return UnicodeToCp932(shown);
}

void TZirerForm::setStatusText(const std::string& utf8) {
    // While 自動 asks, the status bar says where and why before each stage.
    std::string shown = utf8;
    if (const std::string* reason = dispatch_->hopReason()) {
        shown = *reason + "　" + utf8;
    }
    Sb->showMessage(QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
}

void TZirerForm::appendLines(const std::vector<Text>& lines) {
    Info->appendLines(lines);
}

void TZirerForm::querySent(const Text& query) {
    choices_.server = askedServer_;
    // The server as the box named it, or for 自動 the one each hop asked, and, for a whois
    // server, the address and port reached.
    const Text address = CS->remoteAddress();
    const std::string* reason = dispatch_->hopReason();
    ReplyHeader header;
    header.server =
        Cp932ToUnicode(reason ? dispatch_->answeredBy() : askedServer_).text.toStdString();
    header.reachedAt =
        address.empty() ? std::string() : address + ":" + std::to_string(WhoisExchange::WhoisPort);
    header.query = Cp932ToUnicode(query).text.toStdString();
    header.sentAt = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
    // Where 自動 asked and why is the band's to say, not a line of the reply's.
    header.reason = reason ? *reason : std::string();
    // The reply is read from its start: its first line at the view's top as it arrives.
    Info->holdNextLineAtTop();
    replyMarks_->markNextReply(header);
    // A later hop of 自動 asks in its server's syntax: the history keeps what the user typed,
    // with 自動 as its server.
    if (dispatch_->firstHop()) {
        InputDataRecall->recordSent(reason ? queryText() : query, askedServer_);
    }
}

void TZirerForm::rdapAnswerFrom(const std::string& url) {
    replyMarks_->newestFrom(url);
}

void TZirerForm::replyEnded(ReplyEnd how) {
    // The reply's last lines are on screen at its end, not a frame later.
    Info->showArrivedNow();
    if (const std::optional<QString> header = replyMarks_->newestEnded(how)) {
        showDetail(*header);
    }
    // Only a reply that came whole is read for where a chain of 自動 goes next.
    if (how != ReplyEnd::Complete) {
        return;
    }
    const std::size_t start = replyMarks_->starts().newest().value_or(0);
    const PaneStore& store = Info->store();
    const std::size_t from = start < store.lineCount() ? store.lineStart(start) : store.size();
    // Only what the dispatch reads is copied: a reply of many megabytes, outside a chain, is not
    // copied whole on its way to the screen.
    const std::size_t length = std::min(dispatch_->replyBytesRead(), store.size() - from);
    // Once the exchange has said how its reply ended: the chain's next step speaks after it.
    QTimer::singleShot(0, this, [this, reply = Text(store.bytesAt(from, length))] {
        dispatch_->replyEnded(reply);
    });
}

void TZirerForm::showDetail(const QString& text) {
    detail_ = text;
    fitDetail();
    SbDetail->setToolTip(text);
    // Named by its text, so that a screen reader hears each new one as it does the status.
    SbDetail->setAccessibleName(text.isEmpty() ? QString::fromUtf8("詳細") : text);
}

// The detail takes at most half the bar, cut short with "…", so that the status text beside it
// stays in view and the window never widens for it; its tooltip has it whole.
void TZirerForm::fitDetail() {
    SbDetail->setText(SbDetail->fontMetrics().elidedText(detail_, Qt::ElideRight,
                                                         std::max(0, Sb->width() / 2 - 8)));
}

bool TZirerForm::event(QEvent* event) {
    // The status bar shows the exchange's texts only, never the hints of menus and buttons.
    if (event->type() == QEvent::StatusTip) {
        return true;
    }
    if (event->type() == QEvent::Resize) {
        fitDetail();
    }
    return QMainWindow::event(event);
}

bool TZirerForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == InputData && event->type() == QEvent::KeyPress) {
        // A key that gives one ASCII character goes through the key press handler, which may
        // swallow it by setting it to 0. Enter gives CR, whatever text the platform attaches.
        if (const std::optional<char> typed = KeyCharacter(*static_cast<QKeyEvent*>(event))) {
            char key = *typed;
            GuardEvent([&] { InputDataKeyPress(InputData, key); });
            return key == 0;
        }
        return false;
    }
    // Ctrl with the wheel over the pane zooms, a step a notch, instead of scrolling.
    if (watched == Info->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if ((wheel->modifiers() & Qt::ControlModifier) != 0) {
            zoomWheel_ += wheel->angleDelta().y();
            for (; zoomWheel_ >= QWheelEvent::DefaultDeltasPerStep;
                 zoomWheel_ -= QWheelEvent::DefaultDeltasPerStep) {
                GuardEvent([this] { ZoomIn1Execute(Info); });
            }
            for (; zoomWheel_ <= -QWheelEvent::DefaultDeltasPerStep;
                 zoomWheel_ += QWheelEvent::DefaultDeltasPerStep) {
                GuardEvent([this] { ZoomOut1Execute(Info); });
            }
            return true;
        }
        zoomWheel_ = 0;
    }
    // Alt+Up and Alt+Down in the server box drop its list down and up, as in every combo box,
    // instead of moving between replies.
    if ((watched == ServerList || watched == ServerList->lineEdit()) &&
        event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::AltModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            event->accept();
            return true;
        }
    }
    // The buttons of the edit actions show no tooltips, although their actions have hints.
    if (event->type() == QEvent::ToolTip && (watched == ToolButton4 || watched == ToolButton5 ||
                                             watched == ToolButton6 || watched == ToolButton7)) {
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace brenmar
