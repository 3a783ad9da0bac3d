// Hand-made reading overrides, applied after the converter's contextual
// readings: [context, readings] — wherever the context occurs, its characters
// get these readings ("-" keeps the converter's). Found by proofreading the
// generated pinyin of every poem and lesson (see README).
export const POEM_READINGS = [
  ['朝辞', 'zhāo -'], ['一骑', '- jì'], ['轻骑', '- jì'], ['千骑', '- jì'], ['鬓毛衰', '- - cuī'],
  ['一日还', '- - huán'], ['照我还', '- - huán'], ['人未还', '- - huán'], ['相与还', '- - huán'],
  ['应怜', 'yīng -'], ['应是', 'yīng -'], ['应犹', 'yīng -'], ['应笑', 'yīng -'], ['应知', 'yīng -'],
  ['不应人', '- yìng -'], ['单于', 'chán yú'], ['可汗', 'kè hán'],
];

export const LESSON_READINGS = [];
