#include "platform/ErrorDisplay.h"

#include "platform/AppTitle.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace brenmar {

void ShowException(const std::exception& error) {
    const QString caption = QString::fromStdString(
        ApplicationTitle(QCoreApplication::applicationFilePath().toStdString()));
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
