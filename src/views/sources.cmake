list(APPEND VORNELLE_SOURCES
  views/colorcodec.cpp views/colorcodec.h
)
list(APPEND VORNELLE_QML_FILES
  views/qml/Main.qml
)
