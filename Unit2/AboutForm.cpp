#include "Unit2/AboutForm.h"

#include "Unit2/CloseOnlyTitleBar.h"
#include "platform/Application.h"
#include "platform/BitmapLoader.h"
#include "platform/ErrorDisplay.h"
#include "platform/OpenUrl.h"
#include "platform/ProgramFiles.h"
#include "platform/Settings.h"
#include "resources/BuiltInPictures.h"
#include "servers/RegularFile.h"

#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

namespace brenmar {

TAboutForm* AboutForm = nullptr;

namespace {

QFont LayoutFont(int pixelSize) {
    QFont font(QString::fromUtf8(DesignedFontFamily));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Label1(new QLabel(this)), OKButton(new QPushButton(this)),
      VersionInfo1(new TVersionInfo(this)),
      VersionInfoFileVersionLabel1(new TVersionInfoFileVersionLabel(this)),
      VersionInfoLegalCopyrightLabel1(new TVersionInfoLegalCopyrightLabel(this)),
      CMark(new LogoImage(this)) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setAccessibleDescription(QStringLiteral("BrenmarWhois の版と著作権表示"));
    setFixedSize(307, 100);
    setFont(LayoutFont(12));

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("BrenmarWhois"));
    QFont titleFont = LayoutFont(16);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    Label1->setFont(titleFont);
    Label1->setGeometry(16, 8, 76, 16);
    Label1->adjustSize();

    VersionInfo1->setObjectName(QStringLiteral("VersionInfo1"));
    VersionInfoFileVersionLabel1->setObjectName(QStringLiteral("VersionInfoFileVersionLabel1"));
    // The product name is set in a wider font here than the one the layout was drawn with; the
    // version label moves right only as far as it takes to stay clear of it.
    constexpr int Gap = 8;
    VersionInfoFileVersionLabel1->setGeometry(std::max(120, Label1->geometry().right() + 1 + Gap),
                                              10, 42, 12);
    VersionInfoLegalCopyrightLabel1->setObjectName(
        QStringLiteral("VersionInfoLegalCopyrightLabel1"));
    VersionInfoLegalCopyrightLabel1->setGeometry(40, 32, 216, 12);
    VersionInfo1->SetEnabled(true);
    VersionInfoFileVersionLabel1->SetVersionInfo(VersionInfo1);
    VersionInfoLegalCopyrightLabel1->SetVersionInfo(VersionInfo1);

    CMark->setObjectName(QStringLiteral("CMark"));
    CMark->setGeometry(56, 48, 109, 39);
    RegisterBuiltInPictures();
    CMark->setPicture(QImage(LogoPicture), SharpPicture(LogoPicture));
    CMark->setToolTip(QString::fromUtf8(MakerSecondWebAddress));
    // Screen readers follow it as a link to the page that a click opens.
    CMark->setAccessibleName(QStringLiteral("メーカーのホームページ"));
    CMark->setAccessibleDescription(QString::fromUtf8(MakerWebAddress));
    connect(CMark, &LogoImage::clicked, this,
            [this] { GuardEvent([this] { MyURLClick(CMark); }); });

    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setText(QStringLiteral("OK"));
    OKButton->setGeometry(208, 64, 73, 25);
    OKButton->setAutoDefault(true);
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, [this] { done(1); });

    const std::string logoPath = LogoPath();
    if (IsRegularFile(logoPath)) {
        CMark->setPicture(LoadBitmapFile(logoPath));
    }
    UseCloseOnlyTitleBar(*this, TitleBarsDrawnByQt());
}

void TAboutForm::MyURLClick(QObject* /*Sender*/) {
    OpenWebAddress(MakerWebAddress);
}

void TAboutForm::showEvent(QShowEvent* event) {
    // Centred on the screen the first time; a move marks the window as placed, so later
    // showings open it where the user left it.
    if (!testAttribute(Qt::WA_Moved)) {
        const QRect screen = this->screen()->geometry();
        move(screen.center() - rect().center());
    }
    QDialog::showEvent(event);
}

} // namespace brenmar
