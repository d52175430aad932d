#pragma once

#include "platform/LogoImage.h"
#include "platform/VersionInfo.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace brenmar {

// The About window: the product name, the file version and copyright notice from the
// executable's own version data, and the maker's logo. Created hidden once at start-up and
// shown modally for every use; closing only hides it.
class TAboutForm : public QDialog {
    Q_OBJECT
  public:
    // Builds the window from its layout, then replaces the logo by "mark.bmp" (`LogoPath`)
    // when that file exists; a file that is no valid bitmap throws the
    // loader's error and no window is made.
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* OKButton;
    TVersionInfo* VersionInfo1;
    TVersionInfoFileVersionLabel* VersionInfoFileVersionLabel1;
    TVersionInfoLegalCopyrightLabel* VersionInfoLegalCopyrightLabel1;
    LogoImage* CMark;

    // A click on the logo: opens the maker's web address.
    void MyURLClick(QObject* Sender);

  protected:
    void showEvent(QShowEvent* event) override;
};

// The About window of the running program, set by the start-up.
extern TAboutForm* AboutForm;

} // namespace brenmar
