/*
 * Ties the ids of the built-in sounds to the titles they were seeded with, and through those to
 * translated names. One constant table is the source: listing the ids walks it in order, while
 * lookups by id go through a hash built from it on first use. A record is shown translated only
 * when its user is 0, its id is in the table and its stored title still equals the seed title;
 * otherwise the stored text is returned. English names depend on the id alone and come from a
 * separately loaded catalogue.
 */
#include "library/builtintitles.h"

#include "common/interfacelanguage.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

namespace builtintitles {
namespace {

// One row of the table. QT_TRANSLATE_NOOP3 expands to a braced pair of source text and
// disambiguation, which fills the members in this order. Swapping the two would still compile, but
// would put ids where titles belong. Both point to string literals, so they stay valid for the
// whole run.
struct Entry
{
    // UTF-8 text with two uses: it is compared with the stored title, and it is the source text by
    // which a translation is found. Changing it here alone makes records stored with the old title
    // count as renamed, and a catalogue entry keyed by the old text is no longer found.
    const char *title; // as the seed library has it
    // Plain ASCII, hence fromLatin1() below. Ids are matched exactly, letter case included, so the
    // same id in lowercase is not found.
    const char *id;
};

// The built-in sounds of resources/library.sql. Each title is translated in
// context "BuiltInSound" with the sound's id as its disambiguation, so the
// catalogue holds one English name per sound (two sounds may share a title).
constexpr Entry entries[] = {
    QT_TRANSLATE_NOOP3("BuiltInSound", "哈哈大笑", "E305CF12-06F6-5E49-B195-AE757F20B09A"), // laugh_big.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "嘻嘻偷笑", "B83A812E-CC3D-58D1-9102-0DC2A5E1E5D9"), // laugh_giggle.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "嘿嘿坏笑", "24A8CAAC-6444-5874-AAD4-C08C8A67107A"), // laugh_sly.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "呵呵呵", "BD0FCC3C-B257-52AB-9BC1-A2F0C65DEBF7"), // laugh_hoho.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "观众哄笑", "6181A4ED-5BB9-5117-A675-5D07B81520CE"), // laugh_crowd.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "热烈掌声", "A980C14B-D77C-5D76-937F-B5822D5E0D58"), // applause_warm.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "礼貌掌声", "270F25A0-F3AF-5491-AF2E-8A82CDF365B6"), // applause_polite.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "一人鼓掌", "D94235FF-CE21-5AD5-A0F8-FF3E04C5404A"), // applause_slow.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "欢呼喝彩", "D63462C5-10C6-5900-B42F-90DAA89CA13A"), // applause_cheer.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "节奏掌声", "910EAD48-B985-5D04-80C9-F16645647AAF"), // applause_rhythm.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "弹簧嘣", "5ED2C931-0913-5CFD-9030-7D2B8A16ED04"), // comedy_boing.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "滑哨", "30A26D86-9C42-58A2-AA82-697101B4934F"), // comedy_slide_whistle.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "冷笑话鼓点", "F55F834B-DC32-5561-9A4E-17E21F6A6E0B"), // comedy_rimshot.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "悲伤长号", "236DB977-7733-530D-AF2B-870E43B8E056"), // comedy_sad_trombone.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "卡祖笛", "3A287F6B-CDBA-5C8B-976E-0AE54AFA4F86"), // comedy_kazoo.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "新消息", "340E9DAD-F659-5805-92B2-EEA7F7D97DA7"), // chat_message.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "冒泡提示", "8279007B-BEB3-59BC-BAF7-6ABF1D72902F"), // chat_bubble.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "发送成功", "64FD5B9A-8854-54A4-8126-B6BA10C18DEF"), // chat_sent.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "叮咚提醒", "ED144E65-2BFB-566F-A707-E5BB4394BFAD"), // chat_ding.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "来电铃声", "77EF3C40-2B13-5460-8157-5D629E9E84F4"), // chat_ringtone.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "我最帅", "51B0B64A-0D7F-55CB-A973-A21CE2ED84BE"), // kid_handsome.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "抓不到我", "A22EAD75-193B-515E-829D-76EB21298FAA"), // kid_catch_me.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "要吃饼干", "FCF7A967-5A89-5E5E-888E-31937CFAB2B3"), // kid_cookies.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "不要嘛", "E1249241-D141-5F64-A432-051AF10A5125"), // kid_no_way.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "妈妈我回来啦", "A2191882-FD68-5553-BA46-847734A916A9"), // kid_home.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "胜利号角", "2CFCD5F4-A981-5F6C-A60D-CCB71E0B1530"), // intro_fanfare.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "开场鼓声", "581B996A-820F-5AF3-93AB-A90EA293EDA4"), // intro_drumroll.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "闪亮登场", "E4F18D2C-8217-5F40-A451-A8FBA2EB36D1"), // intro_sparkle.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "新闻播报", "62734853-9500-5185-959A-26427C44EE8D"), // intro_news.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "大片开场", "0EADCBA4-8792-5BCE-A6E2-2BEA61A70F51"), // intro_epic.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "金币", "207D1BA7-B591-5613-94B8-6C261AE9B878"), // game_coin.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "跳跃", "4F12F721-8FD8-5E5E-85B4-C6AA6B4532A3"), // game_jump.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "能量提升", "196021F2-2F6E-5268-9EA6-798493C538D1"), // game_powerup.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "游戏结束", "B15CEE0E-3A5B-5DB2-BBCE-954A2BA25A48"), // game_over.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "像素激光", "845B1270-942C-5C31-A421-3B5E6FA8CC63"), // game_laser.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "嗖的一声", "E80B2086-F1A0-5CC0-8E57-F2BC532FF32C"), // trans_whoosh.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "快速划过", "6505AC34-C786-5E9C-AB6E-0612BA5FCDC8"), // trans_swoosh.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "上升音效", "28ADBFBF-31F1-55E0-9589-5539383CD964"), // trans_riser.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "故障转场", "625F5603-F1A8-51FD-A94F-3ED9CD2FC06D"), // trans_glitch.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "倒放吸入", "40163F14-5EEA-5019-BA02-496124229BAF"), // trans_reverse.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "重拳", "88ACB8D2-2D80-5999-B99F-A6B26BDCA7A7"), // kungfu_punch.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "飞踢", "DCD4397D-6F0F-5732-AC59-2D4F1F225767"), // kungfu_kick.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "破风声", "DC378C88-BBE2-546D-8605-A3947A1214A2"), // kungfu_swish.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "格挡", "420E4D79-B97B-523A-AA9A-68943E6CDCF6"), // kungfu_block.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "连环拳", "0DAB732B-E801-56BD-A1EE-D189C071C1B5"), // kungfu_combo.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "教堂钟声", "E7DF689E-E01F-5377-BC88-E889E15D97B2"), // bell_church.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "自行车铃", "27378EBC-D7B7-5BE6-8BF8-DB03CE259A8A"), // bell_bicycle.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "门铃叮咚", "20DE89B1-189D-510C-9B53-2C4176683A03"), // bell_doorbell.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "上课铃", "065975D7-5245-5003-84B3-A699DF438184"), // bell_school.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "风铃", "D9A94C29-A1D1-5624-85BA-AEA207510178"), // bell_wind.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "小猫喵喵", "8DFF40EA-21A6-54E7-AB7E-4B5086BA4D9D"), // animal_cat.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "小狗汪汪", "0B71CB21-8F29-562C-9A16-8A0064357991"), // animal_dog.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "小鸟啾啾", "5668EE65-B5D0-5A48-BF13-77822CA6AEB3"), // animal_bird.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "老牛哞哞", "049D4497-2AAE-59D7-A457-B4CD21F3293B"), // animal_cow.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "鸭子嘎嘎", "5DC9F129-54F2-5CD0-A37E-6AC383F477C1"), // animal_duck.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "警笛", "128A3A9E-9D15-5EEB-BA0B-F8B4DE0EB695"), // alarm_police.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "双音警报", "CF67DEB5-D686-54F8-806C-C4B34A9D7752"), // alarm_hilo.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "防空警报", "5DC893CB-EE57-5C1A-AB31-278CC62D772B"), // alarm_air_raid.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "闹钟", "ABF19B2C-74F6-537F-A94A-F57296C0190B"), // alarm_clock.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "红色警报", "34C29D2D-C69B-545C-9BD9-6D6C7B1B0953"), // alarm_red.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "阴森低鸣", "2C77AF30-A4F1-5A3A-88F3-D38C4EF27E5A"), // horror_drone.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "心跳声", "2FF827EA-9873-536B-B95E-34B09871BE92"), // horror_heartbeat.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "开门吱呀", "635B98E4-D054-54B1-81D0-912833E3CE1E"), // horror_creak.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "惊声尖叫", "3CCB6C13-AE52-55A9-B8BD-9527D1EFDFE4"), // horror_scream.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "雷声轰鸣", "C9F25C39-5A74-5F06-A6E0-962DB2EDD3AE"), // horror_thunder.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "啵的一声", "BD986656-862D-5DD5-B553-6F10C4ADE0CB"), // cartoon_pop.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "弹簧玩具", "50235A9E-BB77-59E7-820A-EBACCC1EB1AA"), // cartoon_spring.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "拉链声", "CE09B415-FA63-5CFA-B0F0-459D28F3D9D1"), // cartoon_zip.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "吱吱玩具", "FDA4252A-57D1-5476-98BB-39D29F7974E6"), // cartoon_squeak.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "敲脑袋", "7DF47A48-64A6-5D2A-85E0-BD6B5A39E92A"), // cartoon_bonk.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "手枪", "D9334112-E13C-5E50-B220-3B82B4785736"), // gun_pistol.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "霰弹枪", "019CEA33-C305-5FB1-BF29-DD5A03A76651"), // gun_shotgun.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "机枪扫射", "85F6ABD9-3E74-5077-91F8-5B217E7585B3"), // gun_machine.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "子弹跳弹", "31FB2478-AF25-5925-815E-7FFDD13AB584"), // gun_ricochet.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "激光枪", "781A3EFE-983E-56C6-B8C3-DACAD48DBF6D"), // gun_laser.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "时钟滴答", "9DE49289-2DAB-54CB-AD10-A8D48417CB2F"), // count_ticks.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "倒数哔声", "4FF16948-76B8-56BD-BA72-6F4E7D1AC924"), // count_beeps.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "语音倒数", "B21B30A2-A23B-53D7-BCB6-354AFCE43F53"), // count_voice.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "终场蜂鸣", "FFAEE761-924A-5475-A3D1-5C250B229F60"), // count_buzzer.ogg
    QT_TRANSLATE_NOOP3("BuiltInSound", "时间到", "B6C6B1C0-801A-5986-BA15-4ADBE0740A9B"), // count_times_up.ogg
};

// What the hash keeps for each id: the title already decoded, so that comparing it with a record
// converts nothing, and the row itself, whose raw strings are what translate() takes.
struct Seed
{
    QString title;
    // Points into the constant table, so it never dangles; null only in the default Seed that
    // value() returns for an unknown id.
    const Entry *entry;
};

// The table by id, so that checking a record does not walk every row. It is built on the first
// call and only read afterwards; the language makes the initialisation of a local static run once
// even when threads arrive together.
const QHash<QString, Seed> &seeds()
{
    static const QHash<QString, Seed> byId = [] {
        QHash<QString, Seed> seeds;
        // The loop variable has to be a reference: the address stored is that of the row in the
        // table, where a copy would be gone after its turn. insert() replaces an existing key, so
        // of two rows with the same id the later one would be found, while ids() would list both.
        for (const Entry &entry : entries)
            seeds.insert(QString::fromLatin1(entry.id), {QString::fromUtf8(entry.title), &entry});
        return seeds;
    }();
    return byId;
}

// The seed entry of a built-in sound that still has its seed title.
const Entry *unrenamed(const Music &music)
{
    // Tested first, so that a record of another user is never taken for a built-in one, even if
    // its id and title equal a seed's.
    if (music.user != 0)
        return nullptr;
    const auto seed = seeds().constFind(music.id);
    // The end iterator must be ruled out before it is dereferenced. The titles are compared
    // exactly, so one added space counts as a rename, and typing the seed title back in undoes it.
    // For user 0 and the id of "金币", a stored "金币" gives the row, while "金币2" gives null.
    return seed != seeds().cend() && seed->title == music.title ? seed->entry : nullptr;
}

} // namespace

QString seedTitle(const QString &id)
{
    // For an unknown id, value() returns a default Seed, whose title is the empty string.
    return seeds().value(id).title;
}

QStringList ids()
{
    QStringList ids;
    // Walks the table and not the hash, because QHash keeps no defined order.
    for (const Entry &entry : entries)
        ids.append(QString::fromLatin1(entry.id));
    return ids;
}

bool isUnrenamed(const Music &music)
{
    return unrenamed(music) != nullptr;
}

// Nothing is cached: the translators installed at the time of the call decide, so a title obtained
// before a change of language has to be asked for again.
QString shownTitle(const Music &music)
{
    const Entry *entry = unrenamed(music);
    // The id goes along as the disambiguation, which keeps apart two sounds with the same title.
    // When no installed translator knows the text, translate() returns the source, so the reader
    // sees the seed title. A built-in "金币" is thus shown by its translated name or as "金币", and
    // one renamed to "金币2" as "金币2".
    return entry ? QCoreApplication::translate("BuiltInSound", entry->title, entry->id)
                 : music.title;
}

// Takes an id and no record, so a built-in sound the user has renamed still has its English name
// here.
QString englishTitle(const QString &id)
{
    // Read apart from the interface's own catalogues: English finds the
    // built-in sounds whatever language the window speaks.
    static const QTranslator *const english = [] {
        // Made and loaded once, on the first call, then kept until the process ends. It is not
        // installed in the application, so it has no effect on what shownTitle() returns.
        auto *translator = new QTranslator;
        (void)translator->load(interfacelanguage::cataloguePath(QStringLiteral("en")));
        return translator;
    }();
    const auto seed = seeds().constFind(id);
    // A translator asked directly does not fall back to the source text as
    // QCoreApplication::translate() does: where it has no entry the result is empty. An empty
    // result can therefore also come from a known id, and is no proof that the sound is not built
    // in.
    return seed == seeds().cend()
               ? QString()
               : english->translate("BuiltInSound", seed->entry->title, seed->entry->id);
}

} // namespace builtintitles
