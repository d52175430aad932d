#pragma once

#include "text/Text.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace brenmar {

// The list files. "Brenmar.LST", beside the executable, is the list the program comes with and
// is never written. Every change to the list is written whole to "Korvane.LST", the user's list,
// which the next start-up reads in its place.
inline constexpr const char* BrenmarListFileName = "Brenmar.LST";
inline constexpr const char* KorvaneListFileName = "Korvane.LST";

struct ServerListChange {
    enum class Kind { Added, Removed };
    Kind kind;
    std::size_t index; // of the added entry, or of the removed one before it went
};

// The entries of the server box's drop-down list, in the order they were loaded and added.
// Entries may repeat one another and may be empty; adding never creates a second entry that
// is the same text by SameIgnoringAsciiCase.
class ServerListItems {
  public:
    // Like a combo box, the list refuses to grow past a limit. This default, the most entries
    // a combo box held on the Windows 95 family, is far above any hand-kept list of servers.
    // Loading is not limited: only an add can be refused.
    static constexpr std::size_t DefaultCapacity = 32767;
    using ChangeListener = std::function<void(const ServerListChange&)>;

    explicit ServerListItems(std::vector<Text> entries = {},
                             std::size_t capacity = DefaultCapacity);

    const std::vector<Text>& entries() const { return entries_; }

    // The index of the first entry that is the same text, or -1.
    int findExact(TextView text) const;

    // Appends `text` as typed unless an entry is the same text; returns whether it did.
    // Throws EStringListError("行を挿入できません") when the list is full, changing nothing.
    bool add(TextView text);

    // Removes the first entry that is the same text, if any; returns whether it did.
    bool remove(TextView text);

    // Told of every change right after it is made, so a view of the list can follow it even
    // when writing the list file then fails.
    void setChangeListener(ChangeListener listener) { listener_ = std::move(listener); }

  private:
    void tell(ServerListChange::Kind kind, std::size_t index) const;

    std::vector<Text> entries_;
    std::size_t capacity_;
    ChangeListener listener_;
};

// The start-up list: the lines of the user's list at `korvanePath` when a regular file is
// there, else those of the list at `brenmarPath`, else no entries. Throws EFOpenError naming
// the file that is there but cannot be opened for reading.
std::vector<Text> LoadServerList(const std::string& korvanePath, const std::string& brenmarPath);

// Adds `currentText` to the list and, when it was added, writes the whole list to
// `korvanePath`, making its folder first when there is none. Returns whether the list changed.
// When writing throws (EFCreateError naming the path, EWriteError), the entry stays added, the
// file keeps its earlier content and the exception passes on.
bool AddServer(ServerListItems& items, TextView currentText, const std::string& korvanePath);

// Removes the first entry that is `currentText` and, when one was removed, writes the whole
// list to `korvanePath` as AddServer does. Returns whether the list changed. When writing
// throws, the entry stays removed and the exception passes on.
bool DeleteServer(ServerListItems& items, TextView currentText, const std::string& korvanePath);

} // namespace brenmar
