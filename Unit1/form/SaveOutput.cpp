#include "Unit1/form/SaveOutput.h"

#include "servers/FileReplacement.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace brenmar {
namespace {

const QString TextFilter = QStringLiteral("テキスト (*)");
const QString RdapJsonFilter = QStringLiteral("RDAP JSON (*.json)");

} // namespace

void WriteWholeFile(const QString& path, TextView bytes) {
    ReplaceFileContent(path.toStdString(), bytes);
}

namespace {

// The detail view's size, type and date columns as wide as what they show (Japanese dates are
// wider than the widths Qt keeps from its last use); the name takes the rest.
void FitDetailColumns(QFileDialog& dialog) {
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (details == nullptr) {
        return;
    }
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

} // namespace

SaveDialog::SaveDialog(QWidget* owner) : QObject(owner), owner_(owner) {}

bool SaveDialog::execute(bool offerRdapJson) {
    QFileDialog dialog(owner_);
    // Qt's own dialog everywhere, so that it behaves alike on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(offerRdapJson ? QStringList{TextFilter, RdapJsonFilter}
                                        : QStringList{TextFilter});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    FitDetailColumns(dialog);
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == RdapJsonFilter ? QStringLiteral("json")
                                                         : QStringLiteral("txt"));
    });
    if (!fileName_.isEmpty()) {
        dialog.selectFile(fileName_);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    fileName_ = dialog.selectedFiles().constFirst();
    rdapJson_ = offerRdapJson && dialog.selectedNameFilter() == RdapJsonFilter;
    return true;
}

} // namespace brenmar
