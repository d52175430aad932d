#include "platform/ErrorDisplay.h"

#include "platform/AppTitle.h"
#include "platform/Exceptions.h"
#include "platform/Settings.h"

#include <QMessageBox>

namespace brenmar {

void ShowException(const std::exception& error) {
    // Under the product's name as everywhere else, whatever the executable is called.
    const QString caption = QString::fromUtf8(ProductName);
    const QString text = QString::fromStdString(ErrorDisplayText(error.what()));
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}

void GuardEvent(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const EAbort&) {
        // Silent by design.
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(std::runtime_error("不明なエラー"));
    }
}

} // namespace brenmar
