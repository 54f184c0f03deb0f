# Edit mode: the tile actions and the sound editor.
list(APPEND VORNELLE_VIEWS_SOURCES
  views/categorypalette.cpp views/categorypalette.h
  views/musicdraft.cpp views/musicdraft.h
  views/soundimport.cpp views/soundimport.h
  views/waveformview.cpp views/waveformview.h
)
list(APPEND VORNELLE_QML_FILES
  views/qml/MusicEdit.qml
  views/qml/SoundShapeSection.qml
  views/qml/AlertDialog.qml
  views/qml/DeleteConfirmation.qml
)
