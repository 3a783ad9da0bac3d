// Hand-made reading overrides, applied after the converter's contextual
// readings: [context, readings] — wherever the context occurs, its characters
// get these readings ("-" keeps the converter's reading). Later entries win.
// Found by proofreading the generated pinyin of every poem and lesson (see
// README): the readings follow school textbooks where they annotate a poem,
// and the classical dictionary reading elsewhere.
export const POEM_READINGS = [
  // 塞 is sài (frontier) in verse unless it means "to block"
  ['塞', 'sài'], ['冰塞', '- sè'],
  // 朝 zhāo (morning)
  ['朝辞', 'zhāo -'], ['朝如', 'zhāo -'], ['朝为越', 'zhāo - -'],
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
  ['单于', 'chán yú'], ['可汗', 'kè hán'], ['参差', 'cēn cī'], ['差池', 'cī chí'], ['参与商', 'shēn - -'],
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
  ['长相思', 'cháng - -'], ['近种', '- zhòng'], ['得相', '- xiàng'], ['多难', '- nàn'], ['时难年', '- nàn -'],
  ['泥他', 'nì -'], ['强欲', 'qiǎng -'], ['无那', '- nuó'], ['强移', 'qiǎng -'], ['强说', 'qiǎng -'], ['强乐', 'qiǎng -'],
  ['降王', 'xiáng -'], ['肯降', '- xiáng'], ['好谁看', '- - kān'], ['频中圣', '- zhòng -'], ['汉将营', '- jiàng -'],
  ['若荠', '- jì'], ['荠麦', 'jì -'], ['神恶', '- wù'], ['飞沈', '- chén'], ['沈沈', 'chén chén'], ['殷岩', 'yǐn -'],
  ['都门', 'dū -'], ['名都', '- dū'], ['消得', '- dé'], ['坚劲', '- jìn'], ['那得', 'nǎ -'], ['去那边', '- nǎ -'],
  ['星宿故', '- sù -'], ['不胜簪', '- shēng -'], ['为探看', '- - kān'],
  ['只独看', '- - kān'], ['天际看', '- - kān'], ['带笑看', '- - kān'],
  ['莫教', '- jiāo'], ['处教吹', '- jiāo -'], ['谁教桂', '- jiāo -'], ['教妾', 'jiāo -'],
];

export const LESSON_READINGS = [
  ['邻处', '- chǔ'], ['亦说乎', '- yuè -'], ['是知也', '- zhì -'], ['相差', '- chà'], ['辰宿', '- xiù'],
];
