list(APPEND VORNELLE_SOURCES
  playback/decoder.cpp playback/decoder.h
  playback/decoderbackend.h
  playback/decodermodule.cpp playback/decodermodule.h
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
# The FFmpeg decoder, built as a module of its own and loaded at run time.
set(VORNELLE_FFMPEG_MODULE_SOURCES
  playback/ffmpegbackend.cpp
  playback/decoder.h playback/decoderbackend.h
  playback/ffmpeg.cpp playback/ffmpeg.h
  playback/ffmpegdecoder.cpp playback/ffmpegdecoder.h
)
