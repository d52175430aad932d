#include "Unit1/widgets/ImageList.h"

#include "resources/BuiltInPictures.h"

namespace brenmar {

ImageList::ImageList(QObject* parent) : QObject(parent) {
    RegisterBuiltInPictures();
    for (int i = 0; i < Count; ++i) {
        icons_.emplace_back(SharpPicture(ToolbarPicture(i)));
    }
}

} // namespace brenmar
