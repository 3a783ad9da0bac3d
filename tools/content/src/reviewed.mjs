// Readings of the built-in content where the second proofreading source (src/second-source.mjs)
// disagrees and ours is right. Each entry is [context, character, our reading, why]: the
// disagreement is resolved where the context occurs around the character with that reading.
// The contexts name the places read; the reason is the sense of the character there.
const at = (ch, reading, why, contexts) => contexts.map((context) => [context, ch, reading, why]);

export const REVIEWED = [
  ...at('丧', 'sàng', 'sàng: to lose, to perish (丧胡尘); sāng is mourning', [
    '貂锦丧胡尘',
  ]),
  ...at('为', 'wèi', 'wèi: for, for the sake of, because (为谁, 为有, 为君); wéi is "to be, to act as"', [
    '为谁辛', '辛苦为谁甜', '为有云', '犹为离人', '为我一', '一为取龙', '谁为表予', '总为浮云', '殷勤为探看', '梦为远别', '云常为护储', '今始为君开',
    '为问元', '为他人', '客何为来', '光犹为君', '请君为我倾', '为有暗', '尚思为国戍', '为有源', '为报倾', '为赋新', '为伊消', '为君持',
    '年知为谁生',
  ]),
  ...at('仆', 'pú', 'pú: a servant (婢仆), and the arrow 金仆姑; pū is to fall forward', [
    '怜婢仆', '翎金仆姑',
  ]),
  ...at('令', 'lìng', 'lìng: to cause, to order, an order, the office 令尹; líng only in names such as 令狐', [
    '徒令上将', '空令岁月', '关门令尹谁', '遂令东山', '扬新令',
  ]),
  ...at('侯', 'hóu', 'hóu: a marquis (万户侯); hòu only in the place name 闽侯', [
    '万户侯',
  ]),
  ...at('兴', 'xìng', 'xìng: mood, delight (高兴, 逸兴); xīng is to rise', [
    '常高兴', '怀逸兴壮思',
  ]),
  ...at('几', 'jǐ', 'jǐ: how many, a few; jī is a small table or "almost"', [
    '来发几枝', '征战几人回', '堂前几度闻', '几度隔', '云暗几重', '山又几重', '云路几层', '愁斗几千', '几行归', '江上几人在', '今又几年',
    '都是几多时', '罗薄几重', '野哭几家闻', '堆路几千', '望月几回圆', '归雁几封书', '冉冉几盈虚', '丝生几缕', '几日到', '长风几万里', '几年离',
    '误几回',
  ]),
  ...at('分', 'fēn', 'fēn: to divide, to share (素月分辉); the dictionary matched 月分 (month), not a word here', [
    '素月分辉',
  ]),
  ...at('切', 'qiè', 'qiè: keen, urgent (乡心切); qiē is to cut', [
    '新岁切',
  ]),
  ...at('剡', 'shàn', 'shàn: the 剡溪 river of Shengzhou; yǎn is to sharpen', [
    '我至剡溪',
  ]),
  ...at('占', 'zhàn', 'zhàn: to occupy, to take (占尽, 被占); zhān is to divine', [
    '尽被占', '占尽风',
  ]),
  ...at('卷', 'juǎn', 'juǎn: to roll up (卷帘, 卷地, 卷起); juàn is a scroll or volume', [
    '美人卷珠帘', '卷上珠', '漫卷诗书', '北风卷地白', '卷帷望', '卷地风', '卷起千', '千骑卷平冈', '试问卷帘人', '帘卷西风',
  ]),
  ...at('发', 'fà', 'fà: hair (短发); fā is to send out', [
    '短发萧骚',
  ]),
  ...at('只', 'zhǐ', 'zhǐ: only; zhī is the measure word and "single"', [
    '只有敬', '只在此', '只是近', '多情只有春', '闺中只独看', '只应守', '斑骓只系垂', '家贫只旧醅', '只缘身', '钟山只隔数', '只恐双', '只愿君',
    '只是朱', '只留清',
  ]),
  ...at('塞', 'sài', 'sài: the frontier, a pass (关塞, 出塞); sāi is to stuff', [
    '楚塞三湘', '行归塞尽', '关塞萧条', '羊归塞草烟', '返关塞黑', '出塞入塞', '塞入塞寒', '塞下秋',
  ]),
  ...at('处', 'chù', 'chù: a place, where (何处, 深处, 处处); chǔ is to dwell, to handle', [
    '从何处来', '红湿处', '云生处有人', '家何处有', '无觅处', '不知处', '处处闻', '已知处', '知何处吹芦', '人何处教吹', '溪何处边', '城无处不飞',
    '水穷处', '投人处宿', '山何处钟', '书何处达', '处处伴', '望乡处', '独归处', '通幽处', '经行处', '没何处', '尘何处期', '心五处同',
    '姑居处本无', '何处西南', '行乐处', '歌数处起渔', '堂何处寻', '关何处是', '摇落处', '惭居处崇', '何处还相', '何处寻行', '隐处唯孤', '马行处',
    '公宿处今尚', '栖隐处', '处处黄', '家何处住', '花无处寻', '池塘处处蛙', '花深处', '两处闲愁', '何处望神', '断何处', '笙歌处处随', '盈盈处',
    '高处不胜', '无处话凄', '断肠处', '萧瑟处', '留恋处', '醒何处', '是处红衰', '阑干处', '阑珊处', '仲谋处', '凭阑处', '西佳处', '芜尽处是春',
  ]),
  ...at('好', 'hào', 'hào: to like (唯好静); hǎo is good', [
    '年唯好静',
  ]),
  ...at('少', 'shào', 'shào: young (少年, 少壮); shǎo is few', [
    '少壮不', '惜取少年时', '少壮工', '少年不', '白了少年头',
  ]),
  ...at('干', 'gān', 'gān: dry (泪不干); gàn is to do', [
    '泪不干',
  ]),
  ...at('应', 'yìng', 'yìng: to answer a call (应官, to report for duty at the drum); yīng is "should"', [
    '听鼓应官去',
  ]),
  ...at('弹', 'tán', 'tán: to play a string instrument (弹琴, 弹琵琶); dàn is a pellet', [
    '弹琴复', '多不弹', '月照弹琴', '鸣琴弹', '惯弹琵琶', '初弹渌水',
  ]),
  ...at('折', 'zhé', 'zhé: to break off, to snap (折花, 草折); zhē is to turn over', [
    '美人折', '白草折', '开堪折直须', '直须折',
  ]),
  ...at('散', 'sàn', 'sàn: to scatter, to part (分散); sǎn is loose', [
    '皆分散', '各分散',
  ]),
  ...at('斗', 'dòu', 'dòu: to vie (斗画长); dǒu is a measure or the Dipper', [
    '双眉斗画长',
  ]),
  ...at('曲', 'qǔ', 'qǔ: a song, a tune (一曲, 此曲, 遗曲, 曲尽 the song ends); qū is bent', [
    '怨恨曲中论', '曲尽河', '歌一曲', '此曲有意', '一曲新词', '庭遗曲',
  ]),
  ...at('更', 'gèng', 'gèng: still more, again; gēng is a night watch or to change', [
    '乡情更怯', '才调更无伦', '更有明', '头搔更短', '山晴更多', '花落更迟', '缘会更难期', '更隔蓬', '更堪江', '水水更流', '愁愁更愁', '劝君更尽一',
    '更教明', '更在斜', '更那堪', '更与何', '梧桐更兼细', '更吹落', '更著风', '更无一', '行人更在春', '春泥更护花',
  ]),
  ...at('曾', 'céng', 'céng: once, formerly, and 曾 for 层 in 曾云 (layered clouds); zēng is great-grand- or a surname', [
    '景旧曾谙', '江汉曾为客', '曾驱十', '也曾因梦', '曾是寂', '胸生曾云', '寄奴曾住',
  ]),
  ...at('朝', 'cháo', 'cháo: the court, a dynasty, to pay court (圣朝, 朝衣, 朝天阙); zhāo is morning', [
    '蛾眉朝至尊', '圣朝无阙', '病解朝衣', '朝罢须', '两朝开济', '答圣朝', '朝天阙',
  ]),
  ...at('朝', 'zhāo', 'zhāo: morning (朝朝暮暮, morning after morning); the dictionary matched 在朝 (in office)', [
    '岂在朝朝暮',
  ]),
  ...at('朴', 'pǔ', 'pǔ: plain (简朴); piáo is a surname', [
    '冠简朴古风',
  ]),
  ...at('炮', 'pào', 'pào: firecrackers (鞭炮); páo is to roast', [
    '放鞭炮',
  ]),
  ...at('燕', 'yàn', 'yàn: the swallow; yān is the northern land', [
    '堂前燕',
  ]),
  ...at('疑', 'yí', 'yí: to doubt, to seem (犹疑); nǐ is the old form of 拟 and not meant here', [
    '鸟犹疑畏简', '犹疑照颜',
  ]),
  ...at('相', 'xiāng', 'xiāng: each other, towards another (相送, 相看); xiàng is appearance or a minister', [
    '子走相送', '执手相看泪',
  ]),
  ...at('着', 'zhe', 'zhe: the particle of duration (等着); zháo is to touch, to succeed', [
    '等着兔子',
  ]),
  ...at('禁', 'jìn', 'jìn: the forbidden palace and a ban (禁门, 紫禁, 时禁); jīn is to bear', [
    '禁门宫', '禁里疏', '城紫禁晓阴', '属时禁',
  ]),
  ...at('种', 'zhòng', 'zhòng: to plant (春种, 种瓜); zhǒng is a seed or kind', [
    '春种一粒', '阴学种瓜',
  ]),
  ...at('称', 'chèn', 'chèn: to suit (称意); chēng is to weigh, to call', [
    '世不称意',
  ]),
  ...at('空', 'kòng', 'kòng: a blank space (空格键, the space bar); kōng is empty', [
    '搭在空格键',
  ]),
  ...at('笼', 'lǒng', 'lǒng: to cover, to envelop (笼盖四野, as the school textbook reads it); lóng is a cage', [
    '笼盖四',
  ]),
  ...at('舍', 'shè', 'shè: a house, an inn (官舍, 客舍, 舍南舍北); shě is to give up', [
    '钟官舍晚', '舍南舍', '舍南舍北皆', '客舍青青',
  ]),
  ...at('荷', 'hè', 'hè: to carry on the shoulder (荷锄); hé is the lotus', [
    '田夫荷锄至',
  ]),
  ...at('蒙', 'méng', 'méng: misty (空蒙); mēng is to deceive', [
    '色空蒙雨亦',
  ]),
  ...at('蕃', 'fān', 'fān: the Tibetans of Tang times (吐蕃, 蕃汉); fán is luxuriant', [
    '蕃情似', '蕃汉断',
  ]),
  ...at('血', 'xuè', 'xuè: blood in literary and written use; xiě is the colloquial reading', [
    '猩血屏风', '庭流血成海', '匈奴血',
  ]),
  ...at('行', 'háng', 'háng: a row, a line (一行白鹭); xíng is to walk', [
    '一行白鹭',
  ]),
  ...at('行', 'xíng', 'xíng: to walk, to travel, a journey (三人行, 行人, 经行); háng is a row or a trade', [
    '三人行', '里之行', '将欲行', '路上行人欲', '骏日行三万', '载酒行', '行到中', '行到水', '我行殊未', '乡复行役', '路经行处', '若梦行',
    '行当浮', '树带行客', '萝拂行衣', '终日行', '沙行渡头', '留马行处', '须行即骑', '却山行', '汉经行处',
  ]),
  ...at('衣', 'yī', 'yī: clothes (衣冠, robes and caps); yì is to wear', [
    '万国衣冠拜', '晋代衣冠成', '衣冠简',
  ]),
  ...at('要', 'yāo', 'yāo: to demand (要求); yào is to want', [
    '始不要求快', '只要求准',
  ]),
  ...at('见', 'xiàn', 'xiàn: to appear (风吹草低见牛羊, as the school textbook reads it); jiàn is to see', [
    '草低见牛羊',
  ]),
  ...at('谁', 'shuí', 'shuí: the reading of 谁 in verse and the standard one; shéi is the colloquial variant', [
    '谁知盘', '谁知林', '此生谁料',
  ]),
  ...at('调', 'diào', 'diào: a tune, the call of the horn (调角); tiáo is to tune, to mix', [
    '调角断',
  ]),
  ...at('还', 'huán', 'huán: to return, in 乍暖还寒 (warmth returns to cold, as the school textbook reads it)', [
    '乍暖还寒时',
  ]),
  ...at('还', 'hái', 'hái: still, yet, again; huán is to return', [
    '去花还在', '有心还惜别', '还将两', '树晓还密', '还作江', '后主还祠庙', '论功还欲请', '何处还相遇', '头白还戍边', '强乐还无味', '理还乱',
    '万击还坚劲',
  ]),
  ...at('都', 'dōu', 'dōu: all; dū is a capital', [
    '今朝都到眼', '百年都是几', '敲门都不应', '都在空', '万间都做了',
  ]),
  ...at('重', 'chóng', 'chóng: layers, again (重阳, 九重, 几重, 山重水复); zhòng is heavy', [
    '重阳节', '九重谁省', '暗几重', '又几重', '夜千重', '薄几重', '共醉重阳节', '隔数重山', '山重水复',
  ]),
  ...at('长', 'cháng', 'cháng: long (长江, 长安, 长恨); the dictionary matched 生长 across two words', [
    '唯见长江天', '莫见长安行', '浮生长恨欢',
  ]),
  ...at('露', 'lù', 'lù: dew, to show (written and literary use); lòu is colloquial (露面)', [
    '秋处露秋寒', '露结为', '露似真', '风开露井桃', '迎晓露开', '蝉休露满枝', '露从今', '露气寒', '衣觉露滋', '委玉露', '露重飞', '露草覆',
    '月露谁教', '多雨露', '竹露滴清', '出雾露余', '耕翻露草', '松际露微月', '生秋露微', '拂槛露华浓', '红艳露凝香', '荷才露尖尖',
  ]),
  ...at('饮', 'yìn', 'yìn: to water a horse (饮马); yǐn is to drink', [
    '饮马渡', '黄昏饮马傍',
  ]),
  ...at('魄', 'pò', 'pò: 落魄, down and out, as the standard reading; tuò is the older variant', [
    '落魄江南',
  ]),
];
