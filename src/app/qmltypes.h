#pragma once

// The QML module belongs to the application, the top layer; the types the
// QML uses from the layers below are registered here as foreign types, so
// the library, the board and the views stay free of the module (each is a
// target of its own, and none of them sees this folder).

#include "board/boardplayer.h"
#include "board/boardstate.h"
#include "board/globalhotkeys.h"
#include "board/tileaction.h"
#include "board/tileactions.h"
#include "library/store.h"
#include "views/devicelistmodel.h"
#include "views/gridlayoutmath.h"
#include "views/icons.h"
#include "views/musicdraft.h"
#include "views/musicpagemodel.h"
#include "views/musicsearchmodel.h"
#include "views/notices.h"
#include "views/searchindex.h"
#include "views/soundimport.h"
#include "views/tilelook.h"
#include "views/toolbarlayout.h"
#include "views/waveformview.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

struct StoreForeign
{
    Q_GADGET
    QML_FOREIGN(Store)
    QML_NAMED_ELEMENT(Store)
    QML_UNCREATABLE("The library store is owned by the application")
};

struct BoardStateForeign
{
    Q_GADGET
    QML_FOREIGN(BoardState)
    QML_NAMED_ELEMENT(BoardState)
    QML_UNCREATABLE("The board's state is owned by the application")
};

struct BoardPlayerForeign
{
    Q_GADGET
    QML_FOREIGN(BoardPlayer)
    QML_NAMED_ELEMENT(BoardPlayer)
    QML_UNCREATABLE("The player is owned by the application")
};

struct GlobalHotkeysForeign
{
    Q_GADGET
    QML_FOREIGN(GlobalHotkeys)
    QML_NAMED_ELEMENT(GlobalHotkeys)
    QML_UNCREATABLE("Global hotkeys are owned by the application")
};

struct HotkeyModifiersForeign
{
    Q_GADGET
    QML_FOREIGN(HotkeyModifiers)
    QML_NAMED_ELEMENT(HotkeyModifiers)
    QML_UNCREATABLE("Only the enum is used")
};

struct TileActionsForeign
{
    Q_GADGET
    QML_FOREIGN(TileActions)
    QML_NAMED_ELEMENT(TileActions)
    QML_UNCREATABLE("Tile actions are owned by the application")
};

// TileAction.Cut in QML. Qt 6.4's registrar cannot take a namespace from
// another target as a foreign type, so the values are named again here, each
// from its original.
namespace TileActionQml {
Q_NAMESPACE
QML_NAMED_ELEMENT(TileAction)
enum Action {
    Play = TileAction::Play,
    Delete = TileAction::Delete,
    Edit = TileAction::Edit,
    Cut = TileAction::Cut,
    Paste = TileAction::Paste,
    Favorite = TileAction::Favorite,
};
Q_ENUM_NS(Action)
} // namespace TileActionQml

// ActionOutcome.SuccessNotice etc. in QML.

namespace ActionOutcomeForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(ActionOutcome)
QML_NAMED_ELEMENT(ActionOutcome)
} // namespace ActionOutcomeForeign

struct DeviceListModelForeign
{
    Q_GADGET
    QML_FOREIGN(DeviceListModel)
    QML_NAMED_ELEMENT(DeviceListModel)
    QML_UNCREATABLE("Device lists come from the board")
};

struct GridLayoutMathForeign
{
    Q_GADGET
    QML_FOREIGN(GridLayoutMath)
    QML_NAMED_ELEMENT(GridLayoutMath)
    QML_SINGLETON
};

struct IconsForeign
{
    Q_GADGET
    QML_FOREIGN(Icons)
    QML_NAMED_ELEMENT(Icons)
    QML_SINGLETON
};

struct MusicDraftForeign
{
    Q_GADGET
    QML_FOREIGN(MusicDraft)
    QML_NAMED_ELEMENT(MusicDraft)
};

struct MusicPageModelForeign
{
    Q_GADGET
    QML_FOREIGN(MusicPageModel)
    QML_NAMED_ELEMENT(MusicPageModel)
};

struct MusicSearchModelForeign
{
    Q_GADGET
    QML_FOREIGN(MusicSearchModel)
    QML_NAMED_ELEMENT(MusicSearchModel)
};

struct NoticesForeign
{
    Q_GADGET
    QML_FOREIGN(Notices)
    QML_NAMED_ELEMENT(Notices)
};

struct SearchIndexForeign
{
    Q_GADGET
    QML_FOREIGN(SearchIndex)
    QML_NAMED_ELEMENT(SearchIndex)
    QML_UNCREATABLE("The search index is owned by the application")
};

struct SoundImportForeign
{
    Q_GADGET
    QML_FOREIGN(SoundImport)
    QML_NAMED_ELEMENT(SoundImport)
    QML_UNCREATABLE("Made by the board for each page")
};

struct TileLookForeign
{
    Q_GADGET
    QML_FOREIGN(TileLook)
    QML_NAMED_ELEMENT(TileLook)
    QML_SINGLETON
};

struct ToolBarLayoutForeign
{
    Q_GADGET
    QML_FOREIGN(ToolBarLayout)
    QML_NAMED_ELEMENT(ToolBarLayout)
    QML_SINGLETON
};

struct WaveformViewForeign
{
    Q_GADGET
    QML_FOREIGN(WaveformView)
    QML_NAMED_ELEMENT(WaveformView)
};
