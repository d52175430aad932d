// Qt's own dialogs of the real main window under a locale that is not Japanese (CTest runs this
// under C.UTF-8): the Save as dialog's sizes, types and dates and the font dialog's styles and
// sample are Japanese, as the rest of the user interface is.
#include "Unit1/form/ZirerForm.h"
#include "platform/Application.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/WindowTestSupport.h"

#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace brenmar;
using namespace brenmar::test;

class DialogLanguageTest : public QObject {
    Q_OBJECT
  private slots:
    void saveDialogShowsSizesTypesAndDatesInJapanese();
    void fontDialogShowsStylesAndSampleInJapanese();
};

void DialogLanguageTest::saveDialogShowsSizesTypesAndDatesInJapanese() {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("reply.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("four");
    file.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QDateTime modified = QFileInfo(file.fileName()).lastModified();

    QString size, date, folderType, header;
    bool dateFits = false;
    auto w = ShownWindow();
    ModalScript script;
    script.then<QFileDialog>([&](QFileDialog& d) {
        d.setDirectory(dir.path());
        auto* details = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* model = d.findChild<QFileSystemModel*>();
        if (details != nullptr && model != nullptr) {
            // The model reads the folder and the files' details on a thread of its own.
            const auto shown = [&] {
                return !model->index(file.fileName())
                            .siblingAtColumn(3)
                            .data()
                            .toString()
                            .isEmpty();
            };
            if (QTest::qWaitFor(shown, 5000)) {
                const QModelIndex name = model->index(file.fileName());
                size = name.siblingAtColumn(1).data().toString();
                date = name.siblingAtColumn(3).data().toString();
                folderType = model->index(dir.filePath(QStringLiteral("sub")))
                                 .siblingAtColumn(2)
                                 .data()
                                 .toString();
                header = model->headerData(3, Qt::Horizontal).toString();
                dateFits = details->header()->sectionSize(3) >
                           details->fontMetrics().horizontalAdvance(date);
            }
        }
        d.reject();
    });
    w->SaveFileAs->trigger();
    QVERIFY(script.finished());
    QCOMPARE(size, QStringLiteral("4 バイト"));
    QCOMPARE(date, QLocale(QLocale::Japanese, QLocale::Japan)
                       .toString(modified, QLocale::ShortFormat)); // 2026/12/16 15:29
    QVERIFY2(date.contains(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} "))),
             qPrintable(date));
    QCOMPARE(folderType, QStringLiteral("フォルダ"));
    QCOMPARE(header, QStringLiteral("更新日"));
    QVERIFY(dateFits);
}

void DialogLanguageTest::fontDialogShowsStylesAndSampleInJapanese() {
    QStringList styles;
    QString sample;
    auto w = ShownWindow();
    ModalScript script;
    script.then<QFontDialog>([&](QFontDialog& d) {
        const auto lists = d.findChildren<QListView*>(QString(), Qt::FindDirectChildrenOnly);
        if (lists.size() == 3) {
            QListView* list = lists[1];
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                styles << static_cast<QStyledItemDelegate*>(list->itemDelegate())
                              ->displayText(index.data(), QLocale());
            }
        }
        for (auto* box : d.findChildren<QGroupBox*>()) {
            if (auto* text = box->findChild<QLineEdit*>()) {
                sample = text->text();
            }
        }
        d.reject();
    });
    w->F1->trigger();
    QVERIFY(script.finished());
    // The designed font is shown in a Japanese gothic face, whose plain style is "Regular".
    QVERIFY2(styles.contains(QStringLiteral("標準")), qPrintable(styles.join(u',')));
    QVERIFY2(!styles.contains(QStringLiteral("Regular")), qPrintable(styles.join(u',')));
    QCOMPARE(sample, QFontDatabase::writingSystemSample(QFontDatabase::Japanese));
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    ExecutableFolderForTest folder;
    DialogLanguageTest test;
    return RunTestCases(test, argc, argv);
}

#include "DialogLanguageTest.moc"
