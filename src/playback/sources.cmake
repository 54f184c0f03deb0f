list(APPEND VORNELLE_SOURCES
  playback/ffmpeg.cpp playback/ffmpeg.h
  playback/decoder.cpp playback/decoder.h
  playback/spscring.h
  playback/voice.cpp playback/voice.h
  playback/soundcache.cpp playback/soundcache.h
  playback/soundsource.cpp playback/soundsource.h
  playback/audiooutput.cpp playback/audiooutput.h
  playback/audioplayer.cpp playback/audioplayer.h
  playback/avplayer.cpp playback/avplayer.h
  playback/keycodes.cpp playback/keycodes.h
  playback/keymonitor.cpp playback/keymonitor.h
)
