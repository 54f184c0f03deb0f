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
    <name>BoardOwner</name>
    <message>
        <source>Vornelle 音效</source>
        <translation>Vornelle Effects</translation>
    </message>
    <message>
        <source>Vornelle 麦克风</source>
        <translation>Vornelle Microphone</translation>
    </message>
    <message>
        <source>输出设备已断开，改用系统默认</source>
        <translation>The output device is gone; using the system default</translation>
    </message>
    <message>
        <source>无法使用输出设备 %1，改用系统默认</source>
        <translation>Cannot use the output device %1; using the system default</translation>
    </message>
    <message>
        <source>没有可用的音频设备</source>
        <translation>No audio device is available</translation>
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
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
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
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>更多操作</source>
        <translation>More actions</translation>
    </message>
</context>
<context>
    <name>BuiltInSound</name>
    <message>
        <source>哈哈大笑</source>
        <comment>E305CF12-06F6-5E49-B195-AE757F20B09A</comment>
        <translation>Big laugh</translation>
    </message>
    <message>
        <source>嘻嘻偷笑</source>
        <comment>B83A812E-CC3D-58D1-9102-0DC2A5E1E5D9</comment>
        <translation>Giggle</translation>
    </message>
    <message>
        <source>嘿嘿坏笑</source>
        <comment>24A8CAAC-6444-5874-AAD4-C08C8A67107A</comment>
        <translation>Sly chuckle</translation>
    </message>
    <message>
        <source>呵呵呵</source>
        <comment>BD0FCC3C-B257-52AB-9BC1-A2F0C65DEBF7</comment>
        <translation>Ho ho ho</translation>
    </message>
    <message>
        <source>观众哄笑</source>
        <comment>6181A4ED-5BB9-5117-A675-5D07B81520CE</comment>
        <translation>Audience laughter</translation>
    </message>
    <message>
        <source>热烈掌声</source>
        <comment>A980C14B-D77C-5D76-937F-B5822D5E0D58</comment>
        <translation>Warm applause</translation>
    </message>
    <message>
        <source>礼貌掌声</source>
        <comment>270F25A0-F3AF-5491-AF2E-8A82CDF365B6</comment>
        <translation>Polite applause</translation>
    </message>
    <message>
        <source>一人鼓掌</source>
        <comment>D94235FF-CE21-5AD5-A0F8-FF3E04C5404A</comment>
        <translation>Lone slow clap</translation>
    </message>
    <message>
        <source>欢呼喝彩</source>
        <comment>D63462C5-10C6-5900-B42F-90DAA89CA13A</comment>
        <translation>Cheering crowd</translation>
    </message>
    <message>
        <source>节奏掌声</source>
        <comment>910EAD48-B985-5D04-80C9-F16645647AAF</comment>
        <translation>Rhythmic clapping</translation>
    </message>
    <message>
        <source>弹簧嘣</source>
        <comment>5ED2C931-0913-5CFD-9030-7D2B8A16ED04</comment>
        <translation>Boing</translation>
    </message>
    <message>
        <source>滑哨</source>
        <comment>30A26D86-9C42-58A2-AA82-697101B4934F</comment>
        <translation>Slide whistle</translation>
    </message>
    <message>
        <source>冷笑话鼓点</source>
        <comment>F55F834B-DC32-5561-9A4E-17E21F6A6E0B</comment>
        <translation>Rimshot (ba dum tss)</translation>
    </message>
    <message>
        <source>悲伤长号</source>
        <comment>236DB977-7733-530D-AF2B-870E43B8E056</comment>
        <translation>Sad trombone</translation>
    </message>
    <message>
        <source>卡祖笛</source>
        <comment>3A287F6B-CDBA-5C8B-976E-0AE54AFA4F86</comment>
        <translation>Kazoo</translation>
    </message>
    <message>
        <source>新消息</source>
        <comment>340E9DAD-F659-5805-92B2-EEA7F7D97DA7</comment>
        <translation>New message</translation>
    </message>
    <message>
        <source>冒泡提示</source>
        <comment>8279007B-BEB3-59BC-BAF7-6ABF1D72902F</comment>
        <translation>Bubble pop alert</translation>
    </message>
    <message>
        <source>发送成功</source>
        <comment>64FD5B9A-8854-54A4-8126-B6BA10C18DEF</comment>
        <translation>Message sent</translation>
    </message>
    <message>
        <source>叮咚提醒</source>
        <comment>ED144E65-2BFB-566F-A707-E5BB4394BFAD</comment>
        <translation>Ding-dong reminder</translation>
    </message>
    <message>
        <source>来电铃声</source>
        <comment>77EF3C40-2B13-5460-8157-5D629E9E84F4</comment>
        <translation>Incoming call ringtone</translation>
    </message>
    <message>
        <source>我最帅</source>
        <comment>51B0B64A-0D7F-55CB-A973-A21CE2ED84BE</comment>
        <translation>Kid: I&apos;m so handsome</translation>
    </message>
    <message>
        <source>抓不到我</source>
        <comment>A22EAD75-193B-515E-829D-76EB21298FAA</comment>
        <translation>Kid: Can&apos;t catch me</translation>
    </message>
    <message>
        <source>要吃饼干</source>
        <comment>FCF7A967-5A89-5E5E-888E-31937CFAB2B3</comment>
        <translation>Kid: I want cookies</translation>
    </message>
    <message>
        <source>不要嘛</source>
        <comment>E1249241-D141-5F64-A432-051AF10A5125</comment>
        <translation>Kid: No way</translation>
    </message>
    <message>
        <source>妈妈我回来啦</source>
        <comment>A2191882-FD68-5553-BA46-847734A916A9</comment>
        <translation>Kid: Mum, I&apos;m home</translation>
    </message>
    <message>
        <source>胜利号角</source>
        <comment>2CFCD5F4-A981-5F6C-A60D-CCB71E0B1530</comment>
        <translation>Victory fanfare</translation>
    </message>
    <message>
        <source>开场鼓声</source>
        <comment>581B996A-820F-5AF3-93AB-A90EA293EDA4</comment>
        <translation>Opening drumroll</translation>
    </message>
    <message>
        <source>闪亮登场</source>
        <comment>E4F18D2C-8217-5F40-A451-A8FBA2EB36D1</comment>
        <translation>Sparkling entrance</translation>
    </message>
    <message>
        <source>新闻播报</source>
        <comment>62734853-9500-5185-959A-26427C44EE8D</comment>
        <translation>News intro</translation>
    </message>
    <message>
        <source>大片开场</source>
        <comment>0EADCBA4-8792-5BCE-A6E2-2BEA61A70F51</comment>
        <translation>Epic movie opening</translation>
    </message>
    <message>
        <source>金币</source>
        <comment>207D1BA7-B591-5613-94B8-6C261AE9B878</comment>
        <translation>Coin pickup</translation>
    </message>
    <message>
        <source>跳跃</source>
        <comment>4F12F721-8FD8-5E5E-85B4-C6AA6B4532A3</comment>
        <translation>Jump</translation>
    </message>
    <message>
        <source>能量提升</source>
        <comment>196021F2-2F6E-5268-9EA6-798493C538D1</comment>
        <translation>Power-up</translation>
    </message>
    <message>
        <source>游戏结束</source>
        <comment>B15CEE0E-3A5B-5DB2-BBCE-954A2BA25A48</comment>
        <translation>Game over</translation>
    </message>
    <message>
        <source>像素激光</source>
        <comment>845B1270-942C-5C31-A421-3B5E6FA8CC63</comment>
        <translation>Pixel laser</translation>
    </message>
    <message>
        <source>嗖的一声</source>
        <comment>E80B2086-F1A0-5CC0-8E57-F2BC532FF32C</comment>
        <translation>Whoosh</translation>
    </message>
    <message>
        <source>快速划过</source>
        <comment>6505AC34-C786-5E9C-AB6E-0612BA5FCDC8</comment>
        <translation>Quick swoosh</translation>
    </message>
    <message>
        <source>上升音效</source>
        <comment>28ADBFBF-31F1-55E0-9589-5539383CD964</comment>
        <translation>Rising build-up</translation>
    </message>
    <message>
        <source>故障转场</source>
        <comment>625F5603-F1A8-51FD-A94F-3ED9CD2FC06D</comment>
        <translation>Glitch transition</translation>
    </message>
    <message>
        <source>倒放吸入</source>
        <comment>40163F14-5EEA-5019-BA02-496124229BAF</comment>
        <translation>Reverse suck-in</translation>
    </message>
    <message>
        <source>重拳</source>
        <comment>88ACB8D2-2D80-5999-B99F-A6B26BDCA7A7</comment>
        <translation>Heavy punch</translation>
    </message>
    <message>
        <source>飞踢</source>
        <comment>DCD4397D-6F0F-5732-AC59-2D4F1F225767</comment>
        <translation>Flying kick</translation>
    </message>
    <message>
        <source>破风声</source>
        <comment>DC378C88-BBE2-546D-8605-A3947A1214A2</comment>
        <translation>Swish through the air</translation>
    </message>
    <message>
        <source>格挡</source>
        <comment>420E4D79-B97B-523A-AA9A-68943E6CDCF6</comment>
        <translation>Block</translation>
    </message>
    <message>
        <source>连环拳</source>
        <comment>0DAB732B-E801-56BD-A1EE-D189C071C1B5</comment>
        <translation>Punch combo</translation>
    </message>
    <message>
        <source>教堂钟声</source>
        <comment>E7DF689E-E01F-5377-BC88-E889E15D97B2</comment>
        <translation>Church bell</translation>
    </message>
    <message>
        <source>自行车铃</source>
        <comment>27378EBC-D7B7-5BE6-8BF8-DB03CE259A8A</comment>
        <translation>Bicycle bell</translation>
    </message>
    <message>
        <source>门铃叮咚</source>
        <comment>20DE89B1-189D-510C-9B53-2C4176683A03</comment>
        <translation>Doorbell ding-dong</translation>
    </message>
    <message>
        <source>上课铃</source>
        <comment>065975D7-5245-5003-84B3-A699DF438184</comment>
        <translation>School bell</translation>
    </message>
    <message>
        <source>风铃</source>
        <comment>D9A94C29-A1D1-5624-85BA-AEA207510178</comment>
        <translation>Wind chimes</translation>
    </message>
    <message>
        <source>小猫喵喵</source>
        <comment>8DFF40EA-21A6-54E7-AB7E-4B5086BA4D9D</comment>
        <translation>Cat meowing</translation>
    </message>
    <message>
        <source>小狗汪汪</source>
        <comment>0B71CB21-8F29-562C-9A16-8A0064357991</comment>
        <translation>Dog barking</translation>
    </message>
    <message>
        <source>小鸟啾啾</source>
        <comment>5668EE65-B5D0-5A48-BF13-77822CA6AEB3</comment>
        <translation>Birds chirping</translation>
    </message>
    <message>
        <source>老牛哞哞</source>
        <comment>049D4497-2AAE-59D7-A457-B4CD21F3293B</comment>
        <translation>Cow mooing</translation>
    </message>
    <message>
        <source>鸭子嘎嘎</source>
        <comment>5DC9F129-54F2-5CD0-A37E-6AC383F477C1</comment>
        <translation>Duck quacking</translation>
    </message>
    <message>
        <source>警笛</source>
        <comment>128A3A9E-9D15-5EEB-BA0B-F8B4DE0EB695</comment>
        <translation>Police siren</translation>
    </message>
    <message>
        <source>双音警报</source>
        <comment>CF67DEB5-D686-54F8-806C-C4B34A9D7752</comment>
        <translation>Two-tone alarm</translation>
    </message>
    <message>
        <source>防空警报</source>
        <comment>5DC893CB-EE57-5C1A-AB31-278CC62D772B</comment>
        <translation>Air-raid siren</translation>
    </message>
    <message>
        <source>闹钟</source>
        <comment>ABF19B2C-74F6-537F-A94A-F57296C0190B</comment>
        <translation>Alarm clock</translation>
    </message>
    <message>
        <source>红色警报</source>
        <comment>34C29D2D-C69B-545C-9BD9-6D6C7B1B0953</comment>
        <translation>Red alert</translation>
    </message>
    <message>
        <source>阴森低鸣</source>
        <comment>2C77AF30-A4F1-5A3A-88F3-D38C4EF27E5A</comment>
        <translation>Eerie drone</translation>
    </message>
    <message>
        <source>心跳声</source>
        <comment>2FF827EA-9873-536B-B95E-34B09871BE92</comment>
        <translation>Heartbeat</translation>
    </message>
    <message>
        <source>开门吱呀</source>
        <comment>635B98E4-D054-54B1-81D0-912833E3CE1E</comment>
        <translation>Creaking door</translation>
    </message>
    <message>
        <source>惊声尖叫</source>
        <comment>3CCB6C13-AE52-55A9-B8BD-9527D1EFDFE4</comment>
        <translation>Scream</translation>
    </message>
    <message>
        <source>雷声轰鸣</source>
        <comment>C9F25C39-5A74-5F06-A6E0-962DB2EDD3AE</comment>
        <translation>Rolling thunder</translation>
    </message>
    <message>
        <source>啵的一声</source>
        <comment>BD986656-862D-5DD5-B553-6F10C4ADE0CB</comment>
        <translation>Pop</translation>
    </message>
    <message>
        <source>弹簧玩具</source>
        <comment>50235A9E-BB77-59E7-820A-EBACCC1EB1AA</comment>
        <translation>Spring toy</translation>
    </message>
    <message>
        <source>拉链声</source>
        <comment>CE09B415-FA63-5CFA-B0F0-459D28F3D9D1</comment>
        <translation>Zipper</translation>
    </message>
    <message>
        <source>吱吱玩具</source>
        <comment>FDA4252A-57D1-5476-98BB-39D29F7974E6</comment>
        <translation>Squeaky toy</translation>
    </message>
    <message>
        <source>敲脑袋</source>
        <comment>7DF47A48-64A6-5D2A-85E0-BD6B5A39E92A</comment>
        <translation>Bonk on the head</translation>
    </message>
    <message>
        <source>手枪</source>
        <comment>D9334112-E13C-5E50-B220-3B82B4785736</comment>
        <translation>Pistol shot</translation>
    </message>
    <message>
        <source>霰弹枪</source>
        <comment>019CEA33-C305-5FB1-BF29-DD5A03A76651</comment>
        <translation>Shotgun blast</translation>
    </message>
    <message>
        <source>机枪扫射</source>
        <comment>85F6ABD9-3E74-5077-91F8-5B217E7585B3</comment>
        <translation>Machine-gun burst</translation>
    </message>
    <message>
        <source>子弹跳弹</source>
        <comment>31FB2478-AF25-5925-815E-7FFDD13AB584</comment>
        <translation>Bullet ricochet</translation>
    </message>
    <message>
        <source>激光枪</source>
        <comment>781A3EFE-983E-56C6-B8C3-DACAD48DBF6D</comment>
        <translation>Laser gun</translation>
    </message>
    <message>
        <source>时钟滴答</source>
        <comment>9DE49289-2DAB-54CB-AD10-A8D48417CB2F</comment>
        <translation>Clock ticking</translation>
    </message>
    <message>
        <source>倒数哔声</source>
        <comment>4FF16948-76B8-56BD-BA72-6F4E7D1AC924</comment>
        <translation>Countdown beeps</translation>
    </message>
    <message>
        <source>语音倒数</source>
        <comment>B21B30A2-A23B-53D7-BCB6-354AFCE43F53</comment>
        <translation>Voice countdown</translation>
    </message>
    <message>
        <source>终场蜂鸣</source>
        <comment>FFAEE761-924A-5475-A3D1-5C250B229F60</comment>
        <translation>Final buzzer</translation>
    </message>
    <message>
        <source>时间到</source>
        <comment>B6C6B1C0-801A-5986-BA15-4ADBE0740A9B</comment>
        <translation>Time&apos;s up</translation>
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
    <name>Command</name>
    <message>
        <source>vornelle: 已有音效板在运行，但它没有应答</source>
        <translation>vornelle: a board is running already, but it does not answer</translation>
    </message>
    <message>
        <source>vornelle: 无法在 D-Bus 上提供命令接口</source>
        <translation>vornelle: cannot offer the command interface on D-Bus</translation>
    </message>
    <message>
        <source>未知的选项：%1</source>
        <translation>Unknown option: %1</translation>
    </message>
    <message>
        <source>play 需要一个参数：音效的编号、按键名或标题</source>
        <translation>play needs one argument: the sound&apos;s id, key name or title</translation>
    </message>
    <message>
        <source>%1 不需要参数</source>
        <translation>%1 takes no arguments</translation>
    </message>
    <message>
        <source>未知的命令：%1</source>
        <translation>Unknown command: %1</translation>
    </message>
    <message>
        <source>--json 只用于 list</source>
        <translation>--json is for list only</translation>
    </message>
    <message>
        <source>Vornelle 音效板。不带命令时打开音效板的窗口。</source>
        <translation>Vornelle sound board. Without a command, opens the board&apos;s window.</translation>
    </message>
    <message>
        <source>命令：</source>
        <translation>Commands:</translation>
    </message>
    <message>
        <source>play &lt;音效&gt;</source>
        <translation>play &lt;sound&gt;</translation>
    </message>
    <message>
        <source>按编号、按键名（如 A、Pad 1）或完整标题播放</source>
        <translation>plays a sound by id, key name (such as A or Pad 1) or full title</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>stops the sound</translation>
    </message>
    <message>
        <source>列出全部音效（分类、标题、快捷键、编号）</source>
        <translation>lists every sound (category, title, hotkey, id)</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>显示这段帮助</source>
        <translation>shows this help</translation>
    </message>
    <message>
        <source>显示版本</source>
        <translation>shows the version</translation>
    </message>
    <message>
        <source>list：以 JSON 输出</source>
        <translation>list: prints JSON</translation>
    </message>
    <message>
        <source>选项只在启动音效板时使用</source>
        <translation>Options are only for starting the board</translation>
    </message>
    <message>
        <source>没有 D-Bus 会话总线，无法联系音效板</source>
        <translation>No D-Bus session bus: cannot reach the board</translation>
    </message>
    <message>
        <source>无法启动音效板</source>
        <translation>Cannot start the board</translation>
    </message>
    <message>
        <source>没有找到音效：%1</source>
        <translation>No such sound: %1</translation>
    </message>
    <message>
        <source>音效板没有应答（%1）</source>
        <translation>The board does not answer (%1)</translation>
    </message>
    <message>
        <source>vornelle: 无法启动音效板: %1: %2</source>
        <translation>vornelle: cannot start the board: %1: %2</translation>
    </message>
    <message>
        <source>没有运行中的音效板</source>
        <translation>No board is running</translation>
    </message>
    <message>
        <source>音效板已收到退出请求，但仍在运行</source>
        <translation>The board was asked to quit but is still running</translation>
    </message>
    <message>
        <source>找不到图形会话（DISPLAY 和 WAYLAND_DISPLAY 都没有设置），无法打开音效板窗口</source>
        <translation>No graphical session found (neither DISPLAY nor WAYLAND_DISPLAY is set): cannot open the board&apos;s window</translation>
    </message>
    <message>
        <source>用法：vornelle [选项] [play &lt;音效&gt; | stop | list [--json] | quit]</source>
        <translation>Usage: vornelle [options] [play &lt;sound&gt; | stop | list [--json] | quit]</translation>
    </message>
    <message>
        <source>结束正在运行的音效板（包括托盘中的）</source>
        <translation>End the running board (also one in the tray)</translation>
    </message>
    <message>
        <source>启动音效板时不显示窗口，只在托盘中运行（没有托盘时仍显示窗口）</source>
        <translation>Start the board without a window, in the tray only (with no tray, the window shows)</translation>
    </message>
    <message>
        <source>没有运行中的音效板，</source>
        <translation>No board is running. </translation>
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
        <translation>Vornelle — Sound Effects</translation>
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
    <message>
        <source>已添加: %1</source>
        <translation>Added: %1</translation>
    </message>
    <message>
        <source>无法读取波形</source>
        <translation>Cannot read the waveform</translation>
    </message>
    <message>
        <source>文件比所设的结束短，结束已改为文件末尾</source>
        <translation>The file is shorter than the end that was set: the end is now the file&apos;s end</translation>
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
    <message>
        <source>添加音效</source>
        <translation>Add Sound</translation>
    </message>
    <message>
        <source>编辑音效</source>
        <translation>Edit Sound</translation>
    </message>
</context>
<context>
    <name>MusicItem</name>
    <message>
        <source>暂停</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>%1，无效快捷键</source>
        <translation>%1, not a valid hotkey</translation>
    </message>
    <message>
        <source>无法播放: %1</source>
        <translation>cannot play: %1</translation>
    </message>
    <message>
        <source>回车播放</source>
        <translation>Enter plays it</translation>
    </message>
    <message>
        <source>已剪切</source>
        <translation>cut</translation>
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
    <message>
        <source>没有找到音效</source>
        <translation>No sounds found</translation>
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
    <name>Settings</name>
    <message>
        <source>跟随系统</source>
        <translation>Follow the system</translation>
    </message>
    <message>
        <source>浅色</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>Dark</translation>
    </message>
</context>
<context>
    <name>SettingsSheet</name>
    <message>
        <source>再按一次停止</source>
        <translation>Press again to stop</translation>
    </message>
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
    <message>
        <source>播放</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>通话</source>
        <translation>Calls</translation>
    </message>
    <message>
        <source>虚拟麦克风已打开，但没有选择麦克风：通话中对方只听到音效，听不到你的声音。</source>
        <translation>The virtual microphone is on, but no microphone is chosen: a call hears the sounds, not your voice.</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Hotkeys</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>主题</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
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
    <name>SoundOptions</name>
    <message>
        <source>结束须在开始之后</source>
        <translation>The end must come after the start</translation>
    </message>
    <message>
        <source>开始超出了声音的长度</source>
        <translation>The start is past the end of the sound</translation>
    </message>
</context>
<context>
    <name>SoundShapeSection</name>
    <message>
        <source>本音效音量:</source>
        <translation>Volume of this sound:</translation>
    </message>
    <message>
        <source>本音效音量</source>
        <translation>Volume of this sound</translation>
    </message>
    <message>
        <source>波形</source>
        <translation>Waveform</translation>
    </message>
    <message>
        <source>正在读取波形…</source>
        <translation>Reading the waveform…</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>End</translation>
    </message>
    <message>
        <source>开始:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>结束:</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>停止试听</source>
        <translation>Stop preview</translation>
    </message>
    <message>
        <source>试听</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>淡入:</source>
        <translation>Fade in:</translation>
    </message>
    <message>
        <source>淡入</source>
        <translation>Fade in</translation>
    </message>
    <message>
        <source>淡出:</source>
        <translation>Fade out:</translation>
    </message>
    <message>
        <source>淡出</source>
        <translation>Fade out</translation>
    </message>
    <message>
        <source>循环</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>再按一次停止</source>
        <translation>Press again to stop</translation>
    </message>
    <message>
        <source>文件末尾</source>
        <translation>File end</translation>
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
    <name>Waveforms</name>
    <message>
        <source>不是声音文件</source>
        <translation>Not a sound file</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>The file does not exist</translation>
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
