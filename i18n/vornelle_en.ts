<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AutostartEntry</name>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
</context>
<context>
    <name>BackgroundMode</name>
    <message>
        <source>音效板仍在运行</source>
        <translation>The sound board is still running</translation>
    </message>
    <message>
        <source>窗口已关闭，音效板在系统托盘中继续运行，全局快捷键和虚拟麦克风仍然有效。点击托盘图标打开窗口，在它的菜单中选“退出”结束。</source>
        <translation>The window is closed; the board keeps running in the system tray, and its global hotkeys and virtual microphone still work. Click the tray icon to open the window, or choose “Quit” in its menu to end it.</translation>
    </message>
</context>
<context>
    <name>Board</name>
    <message>
        <source>输出设备已断开，改用系统默认</source>
        <translation>The output device is gone; using the system default</translation>
    </message>
    <message>
        <source>无法使用输出设备 %1，改用系统默认</source>
        <translation>Cannot use the output device %1; using the system default</translation>
    </message>
    <message>
        <source>没有可用的音频服务器（PulseAudio 或 PipeWire）</source>
        <translation>No audio server is available (PulseAudio or PipeWire)</translation>
    </message>
    <message>
        <source>音频服务器拒绝创建虚拟麦克风：%1</source>
        <translation>The audio server refused to create the virtual microphone: %1</translation>
    </message>
</context>
<context>
    <name>BoardToolBar</name>
    <message>
        <source>显示或隐藏侧边栏</source>
        <translation>Show or hide the sidebar</translation>
    </message>
    <message>
        <source>添加音效</source>
        <translation>Add a sound</translation>
    </message>
    <message>
        <source>完成编辑</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>搜索音效</source>
        <translation>Search sounds</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>Category</name>
    <message>
        <source>我的收藏</source>
        <translation>Favourites</translation>
    </message>
    <message>
        <source>笑声音效</source>
        <translation>Laughter</translation>
    </message>
    <message>
        <source>掌声音效</source>
        <translation>Applause</translation>
    </message>
    <message>
        <source>搞笑音效</source>
        <translation>Comedy</translation>
    </message>
    <message>
        <source>微信音效</source>
        <translation>Messaging</translation>
    </message>
    <message>
        <source>蜡笔小新</source>
        <translation>Cheeky Kid</translation>
    </message>
    <message>
        <source>片头音效</source>
        <translation>Intros</translation>
    </message>
    <message>
        <source>游戏音效</source>
        <translation>Games</translation>
    </message>
    <message>
        <source>转场音效</source>
        <translation>Transitions</translation>
    </message>
    <message>
        <source>武打音效</source>
        <translation>Kung Fu</translation>
    </message>
    <message>
        <source>钟声音效</source>
        <translation>Bells</translation>
    </message>
    <message>
        <source>动物音效</source>
        <translation>Animals</translation>
    </message>
    <message>
        <source>警报音效</source>
        <translation>Alarms</translation>
    </message>
    <message>
        <source>恐怖音效</source>
        <translation>Horror</translation>
    </message>
    <message>
        <source>卡通音效</source>
        <translation>Cartoon</translation>
    </message>
    <message>
        <source>枪声音效</source>
        <translation>Gunshots</translation>
    </message>
    <message>
        <source>倒计时音效</source>
        <translation>Countdown</translation>
    </message>
</context>
<context>
    <name>DeleteConfirmation</name>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DeviceListModel</name>
    <message>
        <source>系统默认</source>
        <translation>System default</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>GlobalHotkeys</name>
    <message>
        <source>此桌面不提供全局快捷键；可在桌面的快捷键设置中绑定命令 vornelle play &lt;音效&gt;</source>
        <translation>This desktop offers no global hotkeys; bind the command vornelle play &lt;sound&gt; in the desktop&apos;s shortcut settings instead</translation>
    </message>
    <message>
        <source>%1 已被其他程序占用</source>
        <translation>%1 is taken by another program</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Quedra音效大全</source>
        <translation>Quedra Sound Effects</translation>
    </message>
    <message>
        <source>一键即响，好声音随手可得</source>
        <translation>One key, one sound: the right effect at hand</translation>
    </message>
</context>
<context>
    <name>MusicDraft</name>
    <message>
        <source>音效文件 (%1)</source>
        <translation>Sound files (%1)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>请填写标题</source>
        <translation>Please enter a title</translation>
    </message>
    <message>
        <source>请选择音效文件</source>
        <translation>Please choose a sound file</translation>
    </message>
    <message>
        <source>保存失败，请重试</source>
        <translation>Could not save, please try again</translation>
    </message>
    <message>
        <source>快捷键「%1」无效，按键不会播放此音效；请按一个字母或数字键替换</source>
        <translation>The hotkey “%1” is not a key: pressing keys will not play this sound. Press a letter or digit key to replace it</translation>
    </message>
    <message>
        <source>空格键用于停止播放，不能作快捷键</source>
        <translation>Space stops playback and cannot be a hotkey</translation>
    </message>
    <message>
        <source>此键不能作快捷键，请按一个字母或数字键</source>
        <translation>This key cannot be a hotkey; press a letter or digit key</translation>
    </message>
    <message>
        <source>快捷键 %1 已用于「%2」，改为本音效？</source>
        <translation>The hotkey %1 is used by “%2”. Use it for this sound instead?</translation>
    </message>
    <message>
        <source>音效已不存在: </source>
        <translation>The sound no longer exists: </translation>
    </message>
</context>
<context>
    <name>MusicEdit</name>
    <message>
        <source>分类:</source>
        <translation>Category:</translation>
    </message>
    <message>
        <source>分类</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>标题:</source>
        <translation>Title:</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>音效:</source>
        <translation>Sound:</translation>
    </message>
    <message>
        <source>音效</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Choose a file</translation>
    </message>
    <message>
        <source>快捷键:</source>
        <translation>Hotkey:</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Hotkey</translation>
    </message>
    <message>
        <source>背景颜色:</source>
        <translation>Background:</translation>
    </message>
    <message>
        <source>背景颜色</source>
        <translation>Background colour</translation>
    </message>
    <message>
        <source>文字颜色:</source>
        <translation>Text colour:</translation>
    </message>
    <message>
        <source>文字颜色</source>
        <translation>Text colour</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>好</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>按下一个键</source>
        <translation>Press a key</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>改用</source>
        <translation>Use here</translation>
    </message>
    <message>
        <source>重新定位…</source>
        <translation>Relocate…</translation>
    </message>
</context>
<context>
    <name>MusicItem</name>
    <message>
        <source>%1，无效快捷键</source>
        <translation>%1, not a valid hotkey</translation>
    </message>
    <message>
        <source>无法播放: %1</source>
        <translation>cannot play: %1</translation>
    </message>
</context>
<context>
    <name>MusicView</name>
    <message>
        <source>搜索音效</source>
        <translation>Search sounds</translation>
    </message>
    <message>
        <source>正在检查拖入的文件</source>
        <translation>Checking the dropped files</translation>
    </message>
</context>
<context>
    <name>PortalShortcuts</name>
    <message>
        <source>D-Bus 会话总线不可用，全局快捷键已停用</source>
        <translation>The D-Bus session bus is gone; global hotkeys are off</translation>
    </message>
    <message>
        <source>此桌面不提供全局快捷键门户（%1）；可在桌面的快捷键设置中绑定命令 vornelle play &lt;音效&gt;</source>
        <translation>This desktop offers no global shortcuts portal (%1); bind the command vornelle play &lt;sound&gt; in the desktop&apos;s shortcut settings instead</translation>
    </message>
    <message>
        <source>桌面拒绝了全局快捷键会话</source>
        <translation>The desktop refused a global shortcuts session</translation>
    </message>
    <message>
        <source>桌面拒绝了全局快捷键</source>
        <translation>The desktop refused the global shortcuts</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>Stop playing</translation>
    </message>
    <message>
        <source>播放快捷键为 %1 的音效</source>
        <translation>Play the sound on key %1</translation>
    </message>
</context>
<context>
    <name>ScrollHandle</name>
    <message>
        <source>滚动条</source>
        <translation>Scroll bar</translation>
    </message>
</context>
<context>
    <name>SettingsSheet</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>全局快捷键</source>
        <translation>Global hotkeys</translation>
    </message>
    <message>
        <source>组合键</source>
        <translation>Modifiers</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>打开后，在任何程序中按 %1 加音效的快捷键即可播放，加空格键停止。</source>
        <translation>When on, %1 plus a sound&apos;s hotkey plays it from any program; with Space it stops.</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>音量均衡</source>
        <translation>Even loudness</translation>
    </message>
    <message>
        <source>每个音效测量一次响度，以相同的响度播放且不削波。</source>
        <translation>Each sound&apos;s loudness is measured once; every sound then plays equally loud, without clipping.</translation>
    </message>
    <message>
        <source>登录时启动</source>
        <translation>Start at login</translation>
    </message>
    <message>
        <source>输出设备</source>
        <translation>Output device</translation>
    </message>
    <message>
        <source>虚拟麦克风</source>
        <translation>Virtual microphone</translation>
    </message>
    <message>
        <source>麦克风</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>通话音量</source>
        <translation>Call volume</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <source>分类</source>
        <translation>Categories</translation>
    </message>
</context>
<context>
    <name>SoundCheck</name>
    <message>
        <source>找不到音效文件</source>
        <translation>Sound file not found</translation>
    </message>
</context>
<context>
    <name>SoundImport</name>
    <message numerus="yes">
        <source> 等 %n 个文件</source>
        <translation>
            <numerusform> and more, %n file in all</numerusform>
            <numerusform> and more, %n files in all</numerusform>
        </translation>
    </message>
    <message>
        <source>文件夹中没有音效文件</source>
        <translation>No sound files in this folder</translation>
    </message>
    <message>
        <source>添加失败，请重试</source>
        <translation>Adding failed, please try again</translation>
    </message>
    <message>
        <source>已添加 %1 个音效</source>
        <translation>Added %1 sounds</translation>
    </message>
    <message>
        <source>无法添加: %1</source>
        <translation>Could not add: %1</translation>
    </message>
    <message>
        <source>已在此分类中: %1</source>
        <translation>Already in this category: %1</translation>
    </message>
</context>
<context>
    <name>TileActions</name>
    <message>
        <source>已剪切: %1</source>
        <translation>Cut: %1</translation>
    </message>
    <message>
        <source>请先剪切音效</source>
        <translation>Cut a sound first</translation>
    </message>
    <message>
        <source>粘贴失败: %1</source>
        <translation>Could not paste: %1</translation>
    </message>
    <message>
        <source>已粘贴: %1</source>
        <translation>Pasted: %1</translation>
    </message>
    <message>
        <source>取消收藏失败: %1</source>
        <translation>Could not remove from favourites: %1</translation>
    </message>
    <message>
        <source>收藏失败: %1</source>
        <translation>Could not add to favourites: %1</translation>
    </message>
    <message>
        <source>取消收藏: %1</source>
        <translation>Removed from favourites: %1</translation>
    </message>
    <message>
        <source>已收藏: %1</source>
        <translation>Added to favourites: %1</translation>
    </message>
    <message>
        <source>自带音效不支持删除</source>
        <translation>Built-in sounds cannot be deleted</translation>
    </message>
    <message>
        <source>确认删除: </source>
        <translation>Delete: </translation>
    </message>
    <message>
        <source>删除失败: %1</source>
        <translation>Could not delete: %1</translation>
    </message>
</context>
<context>
    <name>TileLook</name>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>收藏</source>
        <translation>Add to favourites</translation>
    </message>
    <message>
        <source>取消收藏</source>
        <translation>Remove from favourites</translation>
    </message>
</context>
<context>
    <name>TrayItem</name>
    <message>
        <source>音效板在后台运行，全局快捷键仍然有效</source>
        <translation>The sound board runs in the background; global hotkeys still work</translation>
    </message>
    <message>
        <source>显示窗口</source>
        <translation>Show window</translation>
    </message>
    <message>
        <source>停止所有音效</source>
        <translation>Stop all sounds</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>X11HotkeyGrabber</name>
    <message>
        <source>与 X 服务器的连接已断开，全局快捷键已停用</source>
        <translation>The connection to the X server is lost; global hotkeys are off</translation>
    </message>
</context>
</TS>
