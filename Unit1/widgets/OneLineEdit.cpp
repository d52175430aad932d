#include "Unit1/widgets/OneLineEdit.h"

#include <QLineEdit>

#include <limits>

namespace brenmar {
namespace {

qsizetype FirstLineBreak(const QString& text) {
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == u'\r' || text[at] == u'\n') {
            return at;
        }
    }
    return -1;
}

} // namespace

QValidator::State OneLineValidator::validate(QString& input, int& position) const {
    for (qsizetype lineBreak = FirstLineBreak(input); lineBreak >= 0;
         lineBreak = FirstLineBreak(input)) {
        // The text held before has no line break, so the first one lies in what was just
        // inserted, which ends at the caret: the rest of that insertion goes, the text after
        // the caret stays.
        const QString after = position > lineBreak ? input.mid(position) : QString();
        input = input.left(lineBreak) + after;
        position = static_cast<int>(lineBreak);
    }
    return Acceptable;
}

void MakeOneLineEdit(QLineEdit& edit) {
    edit.setValidator(new OneLineValidator(&edit));
    edit.setMaxLength(std::numeric_limits<int>::max());
}

} // namespace brenmar
