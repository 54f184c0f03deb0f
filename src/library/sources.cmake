list(APPEND VORNELLE_LIBRARY_SOURCES
  library/music.cpp library/music.h
  library/categories.cpp library/categories.h
  library/database.cpp library/database.h
  library/sqlitehelper.cpp library/sqlitehelper.h
  library/librarylog.cpp library/librarylog.h
  library/store.cpp library/store.h
  library/loudnesstable.cpp library/loudnesstable.h
  library/builtintitles.cpp library/builtintitles.h
  library/schema.cpp library/schema.h
  library/soundoptions.cpp library/soundoptions.h
  library/soundoptionstable.cpp library/soundoptionstable.h
)
