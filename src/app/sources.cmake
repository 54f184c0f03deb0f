list(APPEND VORNELLE_APP_SOURCES
  app/boardowner.cpp app/boardowner.h
  app/application.cpp app/application.h
  app/translation.cpp app/translation.h
  app/settings.cpp app/settings.h
  app/boardservice.cpp app/boardservice.h
  app/scenegraph.cpp app/scenegraph.h
  app/quitonsignals.cpp app/quitonsignals.h
  app/trayitem.cpp app/trayitem.h
  app/background.cpp app/background.h
  app/autostart.cpp app/autostart.h
  app/portalfilechooser.cpp app/portalfilechooser.h
  app/appearance.h
  app/appearanceportal.cpp app/appearanceportal.h
  app/theme.cpp app/theme.h
  app/qmltypes.h
)
