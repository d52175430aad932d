#pragma once

#include <QApplication>
#include <QTranslator>

namespace brenmar {

// The application object: Qt's own texts and formats in Japanese, the designed Japanese font
// names mapped to the fonts installed here, and a last guard that shows any exception an event
// lets out.
class Application : public QApplication {
    Q_OBJECT
  public:
    Application(int& argc, char** argv);

    // Every handler guards itself; this catches what an event would otherwise carry into Qt's
    // event loop, shows it (EAbort silently) and lets the loop go on.
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    QTranslator qtTexts_;
    // The words Qt's Japanese translation lacks, in the program's own translation.
    QTranslator ownTexts_;
};

// The family name the windows are designed with, and what stands in for it here.
inline constexpr const char* DesignedFontFamily = "ＭＳ Ｐゴシック";
void MapDesignedFonts();

} // namespace brenmar
