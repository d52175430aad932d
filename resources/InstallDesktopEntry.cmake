# Run by `cmake --install`: writes the desktop entry with the installed executable's full path,
# which is known only now (--prefix may differ from the configured prefix). The path is quoted
# and escaped as a desktop entry's Exec line needs it.
set(executable "${CMAKE_INSTALL_PREFIX}/bin/BrenmarWhois")
string(REPLACE "\\" "\\\\" executable "${executable}")
string(REPLACE "\"" "\\\"" executable "${executable}")
string(REPLACE "`" "\\`" executable "${executable}")
string(REPLACE "$" "\\$" executable "${executable}")
string(REPLACE "%" "%%" executable "${executable}")
# The entry's escape rules apply once more to the whole value.
string(REPLACE "\\" "\\\\" executable "${executable}")

file(READ "${CMAKE_CURRENT_LIST_DIR}/${BRENMAR_APP_ID}.desktop.in" content)
string(REPLACE "@EXECUTABLE@" "\"${executable}\"" content "${content}")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/${BRENMAR_APP_ID}.desktop")
message(STATUS "Installing: ${entry}")
file(WRITE "${entry}" "${content}")
