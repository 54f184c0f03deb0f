# The board: the player that ties records to sounds, the key monitor and its
# key table, the rules behind a tile's clicks, and control from outside the
# window: commands by id, key or title, and global hotkeys.
list(APPEND VORNELLE_BOARD_SOURCES
  board/boardplayer.cpp board/boardplayer.h
  board/boardstate.cpp board/boardstate.h
  board/playingmarks.cpp board/playingmarks.h
  board/keycodes.cpp board/keycodes.h
  board/hotkeyinput.cpp board/hotkeyinput.h
  board/keymonitor.cpp board/keymonitor.h
  board/tileaction.cpp board/tileaction.h
  board/tileactions.cpp board/tileactions.h
  board/soundlookup.cpp board/soundlookup.h
  board/boardcontrol.cpp board/boardcontrol.h
  board/globalhotkeys.cpp board/globalhotkeys.h
  board/x11hotkeys.cpp board/x11hotkeys.h
  board/portalshortcuts.cpp board/portalshortcuts.h
  board/portalrequest.h
  board/backgroundqueue.cpp board/backgroundqueue.h
  board/soundcheck.cpp board/soundcheck.h
  board/soundhealth.cpp board/soundhealth.h
  board/soundfilewatch.h
  board/leveler.cpp board/leveler.h
  board/waveforms.cpp board/waveforms.h
  board/waveformfiles.cpp board/waveformfiles.h
)
