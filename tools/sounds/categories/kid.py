"""蜡笔小新: a cheeky cartoon kid's lines, our own silly phrases.

espeak-ng speaks them from tone-numbered pinyin (its Mandarin voice reads
pinyin reliably), then sox lifts the pitch and quickens the pace so the
voice sounds small and mischievous.
"""

from catalogue import sound
from dsp import highpass, reverb, speak, trim_silence

CATEGORY = 5


def kid_says(pinyin, pitch_cents=450, tempo=1.08, espeak_pitch=85, speed=150):
    spoken = speak(pinyin, "cmn-latn-pinyin", pitch=espeak_pitch, speed=speed,
                   effects=("pitch", str(pitch_cents), "tempo", str(tempo)))
    voice = highpass(trim_silence(spoken), 150.0)
    return reverb(voice, tail=0.25, room=0.4, wet=0.1)


@sound(CATEGORY, "kid_handsome.ogg", "我最帅", favorite=True)
def handsome(rng):
    return kid_says("hei1 hei1, wo3 zui4 shuai4 le5!")


@sound(CATEGORY, "kid_catch_me.ogg", "抓不到我")
def catch_me(rng):
    return kid_says("lve4 lve4 lve4, zhua1 bu2 dao4 wo3!", pitch_cents=520, tempo=1.15)


@sound(CATEGORY, "kid_cookies.ogg", "要吃饼干")
def cookies(rng):
    return kid_says("wo3 yao4 chi1 bing3 gan1, e4 si3 la5!", pitch_cents=480)


@sound(CATEGORY, "kid_no_way.ogg", "不要嘛")
def no_way(rng):
    return kid_says("bu2 yao4 bu2 yao4, jiu4 bu2 yao4 ma5!", tempo=1.2)


@sound(CATEGORY, "kid_home.ogg", "妈妈我回来啦")
def home_again(rng):
    return kid_says("ma1 ma5, wo3 hui2 lai2 la5!", pitch_cents=500, espeak_pitch=95)
