# The board: the player that ties records to sounds, the key monitor and its
# key table, and the rules behind a tile's clicks.
list(APPEND VORNELLE_SOURCES
  board/avplayer.cpp board/avplayer.h
  board/keycodes.cpp board/keycodes.h
  board/hotkeyinput.cpp board/hotkeyinput.h
  board/keymonitor.cpp board/keymonitor.h
  board/tileactions.cpp board/tileactions.h
)
