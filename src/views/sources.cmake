# The board window: sidebar, category pages, search, tiles, notices, icons.
list(APPEND VORNELLE_VIEWS_SOURCES
  views/categorylabels.cpp views/categorylabels.h
  views/colorcodec.cpp views/colorcodec.h
  views/gridlayoutmath.cpp views/gridlayoutmath.h
  views/hanreadings.cpp views/hanreadings.h
  views/icons.cpp views/icons.h
  views/musicrowsproxy.cpp views/musicrowsproxy.h
  views/musicpagemodel.cpp views/musicpagemodel.h
  views/musicsearchmodel.cpp views/musicsearchmodel.h
  views/searchindex.cpp views/searchindex.h
  views/searchkey.cpp views/searchkey.h
  views/notices.cpp views/notices.h
  views/devicelistmodel.cpp views/devicelistmodel.h
  views/tilelook.cpp views/tilelook.h
)
list(APPEND VORNELLE_QML_FILES
  views/qml/Main.qml
  views/qml/Sidebar.qml
  views/qml/MusicView.qml
  views/qml/MusicItem.qml
  views/qml/NoticeOverlay.qml
  views/qml/SymbolImage.qml
  views/qml/SymbolButton.qml
  views/qml/BoardToolBar.qml
  views/qml/SearchField.qml
  views/qml/HoverTip.qml
  views/qml/ScrollHandle.qml
  views/qml/BusySpinner.qml
  views/qml/SettingsSheet.qml
)

# The icon font is bundled in the module, at qrc:/Vornelle/fonts/.
set(vornelle_icon_font "${CMAKE_CURRENT_SOURCE_DIR}/../resources/fonts/VornelleSymbols.ttf")
set_source_files_properties("${vornelle_icon_font}" PROPERTIES
  QT_RESOURCE_ALIAS "fonts/VornelleSymbols.ttf")
list(APPEND VORNELLE_QML_RESOURCES "${vornelle_icon_font}")

# The application icon, for the window's title bar and task switcher.
set(vornelle_app_icon "${CMAKE_CURRENT_SOURCE_DIR}/../resources/icons/vornelle.svg")
set_source_files_properties("${vornelle_app_icon}" PROPERTIES QT_RESOURCE_ALIAS "icons/vornelle.svg")
list(APPEND VORNELLE_QML_RESOURCES "${vornelle_app_icon}")
