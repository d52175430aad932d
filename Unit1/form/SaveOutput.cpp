#include "Unit1/form/SaveOutput.h"

#include "Unit1/pane/PaneLine.h"
#include "panestore/PaneStore.h"
#include "servers/FileReplacement.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

namespace brenmar {
namespace {

const QString TextFilter = QStringLiteral("テキスト (*)");
// The last parentheses are the filter's patterns, so the encoding's own stay in its name.
const QString Utf8Filter = QStringLiteral("テキスト (UTF-8) (*)");
const QString RdapJsonFilter = QStringLiteral("RDAP JSON (*.json)");

} // namespace

void WriteWholeFile(const QString& path, TextView bytes) {
    ReplaceFileContent(path.toStdString(), bytes);
}

Text PaneTextAsUtf8(const PaneStore& store) {
    Text utf8;
    utf8.reserve(store.size());
    for (std::size_t line = 0; line < store.lineCount(); ++line) {
        if (line > 0) {
            utf8 += '\n';
        }
        const QByteArray shown =
            ShowLine(store.line(line), store.shownAsUtf8(line), store.size()).text.toUtf8();
        utf8.append(shown.constData(), static_cast<std::size_t>(shown.size()));
    }
    return utf8;
}

QString ProposedSaveName(const QString& query) {
    QString name = query.trimmed();
    for (QChar& character : name) {
        if (character == u'/' || character.category() == QChar::Other_Control) {
            character = u'_';
        }
    }
    // No hidden file, and never "." or "..".
    for (QChar& character : name) {
        if (character != u'.') {
            break;
        }
        character = u'_';
    }
    return name.isEmpty() ? name : name + QStringLiteral(".txt");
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

bool SaveDialog::execute(const QString& proposedName, bool offerRdapJson) {
    QFileDialog dialog(owner_);
    // Qt's own dialog everywhere, so that it behaves alike on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(offerRdapJson ? QStringList{TextFilter, Utf8Filter, RdapJsonFilter}
                                        : QStringList{TextFilter, Utf8Filter});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    FitDetailColumns(dialog);
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == RdapJsonFilter ? QStringLiteral("json")
                                                         : QStringLiteral("txt"));
    });
    if (!proposedName.isEmpty()) {
        if (!fileName_.isEmpty()) {
            dialog.setDirectory(QFileInfo(fileName_).absolutePath());
        }
        dialog.selectFile(proposedName);
    } else if (!fileName_.isEmpty()) {
        dialog.selectFile(fileName_);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    fileName_ = dialog.selectedFiles().constFirst();
    const QString filter = dialog.selectedNameFilter();
    kind_ = offerRdapJson && filter == RdapJsonFilter ? Kind::RdapJson
            : filter == Utf8Filter                    ? Kind::PaneUtf8
                                                      : Kind::PaneBytes;
    return true;
}

} // namespace brenmar
