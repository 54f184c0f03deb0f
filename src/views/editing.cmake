# Edit mode: the tile actions and the sound editor.
list(APPEND VORNELLE_SOURCES
)
list(APPEND VORNELLE_QML_FILES
)
