list(APPEND VORNELLE_SOURCES
  playback/avplayer.cpp playback/avplayer.h
)
