#pragma once

#include <QIcon>
#include <QObject>

#include <vector>

namespace brenmar {

// The image list of the main window's actions and buttons: nine 16 x 16 pictures, each with
// its sharper drawings for high-density screens.
class ImageList : public QObject {
    Q_OBJECT
  public:
    static constexpr int Count = 9;
    explicit ImageList(QObject* parent = nullptr);
    int count() const { return static_cast<int>(icons_.size()); }
    QIcon icon(int index) const { return icons_.at(static_cast<std::size_t>(index)); }

  private:
    std::vector<QIcon> icons_;
};

} // namespace brenmar
