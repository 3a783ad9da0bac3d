// Hand-made reading overrides, applied after the converter's contextual
// readings: [context, readings] — wherever the context occurs, its characters
// get these readings ("-" keeps the converter's reading). Later entries win.
// Found by proofreading the generated pinyin of every poem and lesson (see
// README): the readings follow school textbooks where they annotate a poem,
// and the classical dictionary reading elsewhere.
export const POEM_READINGS = [
  // characters whose every occurrence in verse takes one reading
  ['卷', 'juǎn'], ['只', 'zhǐ'], ['供', 'gōng'], ['铺', 'pū'], ['耶', 'yé'],
  // 塞 is sài (frontier) in verse unless it means "to block"
  ['塞', 'sài'], ['冰塞', '- sè'],
  // 朝 zhāo (morning)
  ['朝辞', 'zhāo -'], ['朝如', 'zhāo -'], ['朝为越', 'zhāo wéi -'],
  // 骑 jì (a rider)
  ['一骑', '- jì'], ['轻骑', '- jì'], ['千骑', '- jì'], ['车骑', '- jì'],
  // 衰 cuī in 回乡偶书
  ['鬓毛衰', '- - cuī'],
  // 还 huán (return)
  ['一日还', '- - huán'], ['照我还', '- - huán'], ['人未还', '- - huán'], ['相与还', '- - huán'],
  ['无还期', '- huán -'], ['北还', '- huán'], ['还掩', 'huán -'], ['还来就', 'huán - -'], ['醉还', '- huán'],
  ['棹还', '- huán'], ['且未还', '- - huán'], ['尽还复', '- huán -'], ['何时还', '- - huán'], ['有人还', '- - huán'],
  ['尊还', '- huán'], ['照我还', '- - huán'],
  // 应 yīng (should)
  ['应怜', 'yīng -'], ['应是', 'yīng -'], ['应犹', 'yīng -'], ['应笑', 'yīng -'], ['应知', 'yīng -'],
  ['人应未', '- yīng -'], ['官应', '- yīng'], ['只应守', '- yīng -'], ['不应有', '- yīng -'], ['应将', 'yīng -'],
  ['应不识', 'yīng - -'], ['应见', 'yīng -'], ['应觉', 'yīng -'],
  ['不应人', '- yìng -'], ['都不应', '- - yìng'],
  // names and set words
  ['单于', 'chán yú'], ['可汗', 'kè hán'], ['参差', 'cēn cī'], ['差池', 'cī chí'], ['参与商', 'shēn yǔ -'],
  ['宓妃', 'fú -'], ['天姥', '- mǔ'], ['佛狸', 'bì lí'], ['的卢', 'dí -'], ['纶巾', 'guān -'], ['亡赖', 'wú -'],
  ['塘贾', '- gǔ'], ['矰缴', '- zhuó'], ['欸乃', 'ǎi nǎi'], ['幽燕', '- yān'], ['收拾', '- shí'],
  // 重 chóng (again, layers)
  ['万重', '- chóng'], ['杯重把', '- chóng -'], ['当重相', '- chóng -'], ['树重遮', '- chóng -'], ['重帏', 'chóng -'],
  ['宜重问', '- chóng -'], ['重到', 'chóng -'], ['公重抖', '- chóng -'],
  // 行 xíng / háng
  ['月同行', '- - xíng'], ['断人行', '- - xíng'], ['徐行', '- xíng'],
  // 著 zhuó (to wear, to put on), 着 zhuó
  ['著花', 'zhuó -'], ['著麦', 'zhuó -'], ['自著', '- zhuó'], ['脚著', '- zhuó'], ['更著', '- zhuó'], ['著我', 'zhuó -'],
  ['难着', '- zhuó'], ['守著', '- zhe'],
  // 薄 bó
  ['长薄', '- bó'], ['薄宦', 'bó -'], ['薄俗', 'bó -'], ['犹薄', '- bó'], ['衾薄', '- bó'], ['情薄', '- bó'],
  // 了 liǎo (to end)
  ['了无', 'liǎo -'], ['嫁了', '- liǎo'], ['才了', '- liǎo'], ['时了', '- liǎo'],
  // single readings found in proofreading
  ['娘家', '- jiā'], ['满蹊', '- xī'], ['皇都', '- dū'], ['谁省', '- xǐng'], ['人省', '- xǐng'], ['一觉扬', '- jué -'],
  ['传蜡', 'chuán -'], ['传车', 'zhuàn -'], ['声咽', '- yè'], ['君属', '- zhǔ'], ['平槛', '- jiàn'], ['拂槛', '- jiàn'],
  ['占梦数', '- - shuò'], ['数问', 'shuò -'], ['三朝出', '- cháo -'], ['山夹', '- jiā'], ['下没全', '- mò -'],
  ['鸟没', '- mò'], ['未没', '- mò'], ['没在', 'mò -'], ['生长别', '- cháng -'], ['我长相', '- cháng -'],
  ['长相思', 'cháng xiāng -'], ['近种', '- zhòng'], ['得相', '- xiàng'], ['多难', '- nàn'], ['时难年', '- nàn -'],
  ['泥他', 'nì -'], ['强欲', 'qiǎng -'], ['无那', '- nuó'], ['强移', 'qiǎng -'], ['强说', 'qiǎng -'], ['强乐', 'qiǎng -'],
  ['降王', 'xiáng -'], ['肯降', '- xiáng'], ['好谁看', '- - kān'], ['频中圣', '- zhòng -'], ['汉将营', '- jiàng -'],
  ['若荠', '- jì'], ['荠麦', 'jì -'], ['神恶', '- wù'], ['飞沈', '- chén'], ['沈沈', 'chén chén'], ['殷岩', 'yǐn -'],
  ['都门', 'dū -'], ['名都', '- dū'], ['消得', '- dé'], ['坚劲', '- jìng'], ['那得', 'nǎ -'], ['去那边', '- nǎ -'],
  ['星宿故', '- sù -'], ['不胜簪', '- shèng -'], ['为探看', '- - kān'],
  ['只独看', '- - kān'], ['天际看', '- - kān'], ['带笑看', '- - kān'],
  ['处教吹', '- jiāo -'],

  // Readings that differ only in tone, found by proofreading proof/by-char.txt
  // (node proof.mjs): the school reading of each sense.
  // 为 wéi (to be, to become, to act as); wèi (for, because) stays the converter's
  ['乡为异', '- wéi -'], ['一为别', '- wéi -'], ['曾为客', '- wéi -'], ['孤为客', '- wéi -'], ['聊为', '- wéi'],
  ['半为鬼', '- wéi -'], ['久为簪', '- wéi -'], ['尔为佳', '- wéi -'], ['山为樽', '- wéi -'], ['水为沼', '- wéi -'],
  ['霓为衣', '- wéi -'], ['风为马', '- wéi -'], ['今为羌', '- wéi -'], ['亦为鬼', '- wéi -'], ['象为宾', '- wéi -'],
  // 应 yīng (should, must) where the converter reads yìng
  ['娥应悔', '- yīng -'], ['应共冤', 'yīng - -'], ['看应晚', '- yīng -'], ['月应垂', '- yīng -'], ['未应闲', '- yīng -'],
  ['应念岭', 'yīng - -'],
  // 教 jiào (to make, to let), as in 不教胡马度阴山; jiāo only for "to teach"
  ['莫教', '- jiào'], ['谁教桂', '- jiào -'], ['教妾', 'jiào -'],
  // 曲 qū (bent, a bend); qǔ only for a song or tune
  ['曲项', 'qū -'], ['曲阑', 'qū -'], ['潭曲', '- qū'], ['曲陌', 'qū -'], ['水曲', '- qū'], ['曲径', 'qū -'],
  ['流曲', '- qū'], ['曲岛', 'qū -'],
  // 相 xiāng (each other, me) and xiàng (a minister, 司马相如)
  ['长相忆', '- xiāng -'], ['音相媚', '- xiāng -'], ['病相如', '- xiàng -'],
  // 更 gēng (a night watch), 重 chóng (again, layers), 好 hào (to like), 少 shào (young)
  ['更深', 'gēng -'], ['不重来', '- chóng -'], ['百重泉', '- chóng -'], ['花影重', '- - chóng'], ['阻重深', '- chóng -'],
  ['颇好道', '- hào -'], ['韩掾少', '- - shào'], ['少孤', 'shào -'], ['少小', 'shào -'], ['无再少', '- - shào'],
  // 当 dāng (ought to), 数 shǔ (to count), 空 kōng (in vain, empty), 分 fèn (one's lot)
  ['生当作', '- dāng -'], ['庭数花', '- shǔ -'], ['地空余', '- kōng -'], ['怯空房', '- kōng -'], ['自有分', '- - fèn'],
  // 散发 sàn fà (hair let down), 将 jiàng (to command), 将进酒 qiāng, 调 diào (a tune)
  ['散发', 'sàn fà'], ['能将旗', '- jiàng -'], ['将进酒', 'qiāng - -'], ['古调', '- diào'], ['才调', '- diào'],
  // 朝 zhāo (morning: 明朝 "tomorrow", 朝雨), 兴 xìng (mood, delight), 华 huà (Mount Hua)
  ['明朝', '- zhāo'], ['春朝', '- zhāo'], ['城朝雨', '- zhāo -'],
  ['兴来每', 'xìng - -'], ['兴是', 'xìng -'], ['兴尽', 'xìng -'], ['太华', '- huà'],
  // 还 huán (to return), 场 cháng (threshing floor), 斗 dǒu (a measure of wine; 刁斗)
  ['还寝', 'huán -'], ['忽还乡', '- huán -'], ['场圃', 'cháng -'],
  ['愁斗', '- dǒu'], ['酒斗', '- dǒu'], ['斗酒', 'dǒu -'], ['刁斗', '- dǒu'],
  // 燕 yān (the northern land, Mount Yanran), 笼 lǒng (to shroud), 系 jì (to tie), 缝 féng (to sew)
  ['燕然', 'yān -'], ['燕台', 'yān -'], ['燕草', 'yān -'], ['烟笼', '- lǒng'], ['月笼', '- lǒng'], ['半笼', '- lǒng'],
  ['门系', '- jì'], ['只系', '- jì'], ['深缝', '- féng'], ['洛缝', '- féng'], ['裁缝', '- féng'],
  // 载 zài (to carry), 阙 què (palace), 饮 yìn (to give to drink), 予 yú (I), 趣 qū (to hasten), 宁 nìng (how could)
  ['载酒', 'zài -'], ['载不', 'zài -'], ['北阙', '- què'], ['天阙', '- què'], ['酒饮归', '- yìn -'],
  ['予心', 'yú -'], ['愁予', '- yú'], ['趣途', 'qū -'], ['吾宁', '- nìng'], ['施宁', '- nìng'],
  // names and words: 天台 tāi, 幽并 bīng, 梁父 fǔ, 罗裳 cháng, 岱宗夫 fú; 头 with its tone in verse
  ['天台', '- tāi'], ['幽并', '- bīng'], ['梁父', '- fǔ'], ['罗裳', '- cháng'], ['宗夫', '- fú'],
  ['前头', '- tóu'], ['来头白', '- tóu -'], ['荷笠', 'hè -'],

  // Found by the second proofreading source (src/second-source.mjs): 绿 lǜ in 经冬犹绿林 (green
  // woods, not the outlaws' 绿林 lù lín), 宿 xiǔ counting nights, 累 lěi (to be burdened, as in
  // 牵累), 钥 yuè (the palace gate's lock, the literary reading of 锁钥)
  ['犹绿林', '- lǜ -'], ['一宿', '- xiǔ'], ['簪组累', '- - lěi'], ['身反累', '- - lěi'], ['金钥', '- yuè'],
];

export const LESSON_READINGS = [
  ['邻处', '- chǔ'], ['亦说乎', '- yuè -'], ['是知也', '- zhì -'], ['相差', '- chà'], ['辰宿', '- xiù'],
  // tones: 为 wéi (to be, to act as), 变更 gēng, 处暑 chǔ, 倒 dào (on the contrary), 只 zhǐ, 丽水 lì
  ['勤为径', '- wéi -'], ['可以为师', '- - wéi -'], ['不知为不知', '- - wéi - -'], ['变更', '- gēng'], ['秋处露', '- chǔ -'],
  ['倒吐', 'dào -'], ['只要求', 'zhǐ - -'], ['丽水', 'lì -'],
];
