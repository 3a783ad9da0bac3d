// Practice lessons of the modes keyboard, words, articles and chinese.
import { exactUnits, chineseUnits, wrapWords } from './lib.mjs';
import { LESSON_READINGS } from './readings.mjs';

// A small deterministic generator for key drills (same output on every run).
function rng(seed) {
  let s = seed >>> 0;
  return () => { s = (Math.imul(s, 1664525) + 1013904223) >>> 0; return s / 2 ** 32; };
}
function drillGroups(letters, count, seed, size = 4) {
  const r = rng(seed);
  const out = [];
  for (let i = 0; i < count; i++) {
    let g = '';
    for (let k = 0; k < size; k++) g += letters[Math.floor(r() * letters.length)];
    out.push(g);
  }
  return out;
}
const lines = (words, width = 48) => wrapWords(words.join(' '), width);

// [id, title, subtitle, difficulty, letters for random groups, fixed warm-up lines, real words]
const KEYBOARD = [
  ['kb-home', '基准键位', '左手 ASDF · 右手 JKL;', 1, 'asdfjkl;',
    ['asdf jkl; asdf jkl;', 'aaa sss ddd fff jjj kkk lll ;;;', 'fj fj dk dk sl sl a; a;'],
    ['as', 'ad', 'all', 'ask', 'dad', 'sad', 'lad', 'fad', 'add', 'fall', 'lass', 'alas', 'salad', 'flask', 'falls', 'asks']],
  ['kb-gh', '食指 G 与 H', '食指向内一步', 1, 'asdfghjkl',
    ['fgf jhj fgf jhj gg hh', 'fg hj gf jh fgh hgf'],
    ['had', 'has', 'gas', 'hag', 'gal', 'ash', 'dash', 'lash', 'hall', 'glad', 'flag', 'half', 'shall', 'flash', 'glass', 'gash']],
  ['kb-top-e-i', '上排 E 与 I', '中指向上', 1, 'asdfghjklei',
    ['ded kik ded kik', 'de ki ed ik eid'],
    ['lead', 'side', 'idea', 'sail', 'jail', 'kill', 'hide', 'like', 'fire', 'fish', 'dish', 'shelf', 'field', 'shield', 'slide', 'glide']],
  ['kb-top-r-u', '上排 R、T、U、Y', '食指向上', 1, 'asdfghjkleirtuy',
    ['frf juj ftf jyj', 'rt yu tr uy rtyu'],
    ['true', 'rust', 'tray', 'year', 'duty', 'fury', 'hurt', 'yard', 'turtle', 'sturdy', 'stray', 'height', 'sugar', 'first', 'truly', 'during']],
  ['kb-top-w-o', '上排 W、O、Q、P', '无名指与小指向上', 2, 'asdfghjklqwertyuiop',
    ['sws lol aqa ;p;', 'wo qp ow pq wop'],
    ['word', 'work', 'quiet', 'power', 'photo', 'quote', 'proof', 'swept', 'poetry', 'prowl', 'flower', 'ropes', 'quest', 'pillow', 'equip', 'tower']],
  ['kb-top-row', '上排综合', '整排上排键', 2, 'qwertyuiop',
    ['qwert yuiop', 'poiuy trewq'],
    ['type', 'pretty', 'typewriter', 'territory', 'property', 'quiet', 'pottery', 'route', 'tower', 'pewter', 'equity', 'outer', 'trio', 'toy', 'wipe', 'twirl']],
  ['kb-bottom-v-m', '下排 V、B、N、M', '食指向下', 2, 'asdfghjklvbnm',
    ['fvf jmj fbf jnj', 'vb nm bv mn vbnm'],
    ['bad', 'ban', 'man', 'van', 'band', 'hand', 'land', 'mind', 'bank', 'blank', 'glam', 'numb', 'nimble', 'ambush', 'humble', 'bundle']],
  ['kb-bottom-c-x', '下排 C、X、Z 与标点', '中指、无名指、小指向下', 2, 'asdfghjklzxc,./',
    ['dcd k,k sxs l.l aza ;/;', 'zx c, x. z/'],
    ['cab', 'zap', 'fox', 'box', 'zone', 'lazy', 'exact', 'extra', 'cozy', 'maze', 'excel', 'fizz', 'jazz', 'crazy', 'zebra', 'coax']],
  ['kb-bottom-row', '下排综合', '整排下排键', 2, 'zxcvbnm,./',
    ['zxcvb nm,./', '/.,mn bvcxz'],
    ['zinc', 'bench', 'cabin', 'vivid', 'combine', 'buzz', 'mix', 'venom', 'examine', 'number', 'climb', 'cement', 'vacuum', 'maximum', 'minimum', 'become']],
  ['kb-all-letters', '全键盘字母', '26 个字母混合', 2, 'abcdefghijklmnopqrstuvwxyz',
    ['the quick brown fox jumps over the lazy dog', 'pack my box with five dozen liquor jugs'],
    ['keyboard', 'practice', 'finger', 'rhythm', 'accuracy', 'journey', 'quickly', 'wizard', 'oxygen', 'velvet', 'jigsaw', 'puzzle', 'frozen', 'balance', 'victory', 'harmony']],
  ['kb-shift', '大写字母', '用另一只手的 Shift', 2, 'AaBbCcDdEeFfGgHhJjKkLlMmNnPpRrSsTtWw',
    ['Aa Ss Dd Ff Jj Kk Ll', 'Qq Ww Ee Rr Uu Ii Oo Pp'],
    ['Anna', 'Beijing', 'China', 'David', 'Earth', 'Friday', 'Great', 'Hello', 'Japan', 'London', 'Monday', 'Paris', 'Shanghai', 'Tokyo', 'Wuhan', 'Yellow']],
  ['kb-numbers', '数字键', '数字排 1 到 0', 3, '1234567890',
    ['1234 5678 90', '0987 6543 21', '11 22 33 44 55 66 77 88 99 00'],
    ['2024', '365', '100', '1949', '3.14', '88', '520', '1000', '24', '7', '12', '60']],
  ['kb-symbols', '符号键', '常用符号与 Shift', 3, '!@#$%^&*()-=+',
    ['! @ # $ % ^ & * ( )', '- = + _ [ ] { } ; : \' "'],
    ['a+b=c', 'x-y', '(1+2)*3', '50%', '#1', '$20', 'me@home', 'A&B', 'yes!', 'why?', '"ok"', "it's"]],
  ['kb-sentences', '综合短句', '字母、大写、数字与标点', 3, '',
    ['Typing is a skill that grows with daily practice.', 'Keep your eyes on the screen, not on the keys.',
      'Rest your fingers on ASDF and JKL; after each word.', 'On May 4th, 32 students typed 45 words a minute!',
      'Slow and steady: accuracy first, then speed.'], []],
];

function keyboardLessons() {
  return KEYBOARD.map(([id, title, subtitle, difficulty, letters, warm, words], i) => {
    const body = [...warm];
    if (letters) body.push(...lines(drillGroups([...letters], 12, 7 + i * 31)));
    if (words.length) body.push(...lines(words));
    const { text, units } = exactUnits(body);
    return { id, mode: 'keyboard', title, subtitle, difficulty, text, units };
  });
}

const WORDS = [
  ['words-common-1', '常用短词', '最常用的英文单词', 1,
    'the of and to in is it you that he was for on are as with his they at be this have from or one had by but not what all were we when your can said there use an each which she do how their if will up other about out many then them these so some her would make like him into time has look two more write go see number no way could people my than first water been call who oil its now find long down day did get come made may part'],
  ['words-common-2', '常用词（二）', '日常生活中的词', 1,
    'home school family friend mother father sister brother house room door window table chair bed book pen paper bag desk class teacher student lesson story music game ball park street city town road car bus train shop money food bread rice milk tea fruit apple orange egg meat fish water'],
  ['words-verbs', '常用动词', '动作与状态', 1,
    'walk run jump swim read write speak listen think know learn teach open close start stop begin finish bring carry give take send keep hold help find lose build break grow change choose follow enjoy hope try wait watch travel visit remember forget answer ask'],
  ['words-adjectives', '形容词', '描述事物', 2,
    'big small long short tall high low new old young fast slow hot cold warm cool happy sad kind brave quiet loud clean dirty bright dark easy hard heavy light soft strong weak rich poor early late simple careful polite honest famous useful beautiful wonderful different important'],
  ['words-nature', '自然与动物', '天气、植物、动物', 2,
    'sun moon star sky cloud rain snow wind storm river lake ocean island mountain valley forest desert flower grass tree leaf seed root spring summer autumn winter tiger lion panda monkey rabbit horse sheep eagle dolphin whale butterfly spider turtle penguin giraffe'],
  ['words-capitals', '首字母大写', '国家、城市与人名', 2,
    'China Beijing Shanghai Guangzhou Shenzhen Hangzhou Chengdu Xian Canada Toronto France Paris Germany Berlin Italy Rome Spain Madrid Egypt Cairo India Delhi Japan Tokyo Brazil Australia Sydney London Moscow Mary John Alice Peter Lucy Tom Emma Jack Lily Mike'],
  ['words-calendar', '月份与星期', '英文日期都要大写', 2,
    'Monday Tuesday Wednesday Thursday Friday Saturday Sunday January February March April May June July August September October November December Spring Festival Christmas Easter Halloween Teachers Day Children Day National Day New Year'],
  ['words-school', '校园词汇', '科目与学习用品', 2,
    'Chinese English maths science history geography art music sports computer library classroom playground notebook pencil eraser ruler dictionary homework exam grade lesson question answer example exercise practice project report team club subject semester'],
  ['words-code-1', '编程词汇（一）', '关键字与基本概念', 3,
    'if else for while do switch case break continue return function class struct enum const let var int float double bool char string void null true false public private static import export module package interface extends implements new this super try catch finally throw async await yield'],
  ['words-code-2', '编程词汇（二）', '数据结构与工具', 3,
    'array list map set stack queue tree graph node edge key value index length size count sort search filter reduce parse format buffer stream thread process socket server client request response header cookie token cache query table column commit branch merge rebase debug deploy'],
  ['words-code-3', '编程标识符', '驼峰与下划线命名', 3,
    'userName getValue setTitle isEmpty hasNext toString fromJson readFile writeFile maxSize minWidth onClick addListener removeItem HttpClient JsonParser FileReader main_loop file_path user_id total_count max_retry is_ready __init__ README Makefile CMakeLists'],
  ['words-long', '长单词挑战', '字母多、节奏难', 3,
    'information environment development international relationship communication responsibility opportunity temperature neighbourhood extraordinary understanding independence encyclopedia characteristic congratulations imagination photography mathematics architecture'],
];

function wordLessons() {
  return WORDS.map(([id, title, subtitle, difficulty, words]) => {
    const { text, units } = exactUnits(wrapWords(words, 54, { keepSpaces: true }));
    return { id, mode: 'words', title, subtitle, difficulty, text, units };
  });
}

// English passages written for KeyQuill.
const ARTICLES = [
  ['art-morning', 'A Quiet Morning', '清晨小记', 1, `The sun came up over the hills and the birds began to sing. Lin opened the window and took a deep breath of cool air. Her cat jumped onto the desk and sat on her notebook. She laughed, moved the cat to a chair, and started to write. A quiet morning is the best time to think, to read, and to plan the day.`],
  ['art-panda', 'The Giant Panda', '大熊猫', 1, `The giant panda lives in the mountains of western China. It has a round white face, black ears and black patches around its eyes. A panda eats bamboo for most of the day, and an adult can eat more than twelve kilograms of it. Baby pandas are very small when they are born, about the size of a stick of butter. Today many people work hard to protect pandas and the forests where they live.`],
  ['art-practice', 'How to Practise Typing', '练习的方法', 2, `Good typing starts with the home row. Put your left fingers on A, S, D and F, and your right fingers on J, K, L and the semicolon. Feel the small bumps on F and J; they help you find your place without looking down. Type slowly at first and make every key press correct. Speed comes later, on its own, when your fingers know the way. Ten minutes every day is better than two hours once a week.`],
  ['art-library', 'The Old Library', '老图书馆', 2, `At the end of our street there is an old library with a green door. Inside, the air smells of paper and wood. The librarian, Mr. Zhou, knows where every book is kept, even the ones with no covers. On rainy afternoons children come in, shake the water from their umbrellas, and sit on the floor between the shelves. Some read about space, some read about dragons, and some just look at the pictures. Nobody is in a hurry there.`],
  ['art-river', 'A Walk by the River', '河边散步', 2, `After dinner my grandfather and I like to walk by the river. He tells me the names of the trees and the birds, and I tell him what happened at school. Small boats move slowly on the water, and their lights shine like stars. Sometimes we stop to watch an old man fishing. He never seems to catch anything, but he always smiles and says that waiting is the best part of fishing.`],
  ['art-computer', 'What a Computer Does', '计算机做什么', 3, `A computer follows instructions. It takes in data, stores it in memory, works on it step by step, and sends out a result. The instructions are called a program, and people who write them are called programmers. A program can add numbers, draw a picture, play a song or check the spelling of a word. The computer does not understand what it is doing; it simply follows each instruction very quickly and very exactly. That is why a small mistake in a program can cause a big surprise.`],
  ['art-seasons', 'Four Seasons', '四季', 1, `In spring the fields turn green and flowers open along the roads. Summer brings long days, warm rain and the sound of insects at night. In autumn the leaves turn red and gold, and farmers bring in the rice. Winter is cold and quiet; sometimes snow covers the roofs, and children build snowmen in the yard. Each season has its own colours, its own food and its own games.`],
  ['art-tortoise', 'The Hare and the Tortoise', '龟兔赛跑', 2, `A hare once laughed at a tortoise for being so slow. "Let us have a race," said the tortoise, "and we shall see who wins." The hare ran far ahead, and then, sure of winning, lay down under a tree and fell asleep. The tortoise kept walking, one small step after another, and never stopped. When the hare woke up, the tortoise was already near the finish line. The hare ran as fast as he could, but it was too late. Slow and steady wins the race.`],
  ['art-letter', 'A Letter to a Friend', '给朋友的信', 3, `Dear Sam, thank you for your long letter and the photos of your new school. The building looks very modern, and your classroom has a wonderful view of the sea. Here everything is much the same as before. I have joined the chess club, and last Saturday I won two games against older students. I am also learning to type without looking at the keyboard, which is harder than I expected, but I am getting faster every week. Please write again soon and tell me about your new friends. Best wishes, Ming`],
  ['art-stars', 'Looking at the Stars', '仰望星空', 3, `On a clear night, far from the lights of the city, you can see thousands of stars. Long ago, travellers used them to find their way across deserts and seas. People joined the bright stars into pictures and gave them names, such as the Big Dipper and the Hunter. Today we know that every star is a sun, and many of them are much bigger than our own. Their light has travelled for years, sometimes for thousands of years, before it reaches our eyes. When we look at the sky, we are looking into the past.`],
];

function articleLessons() {
  return ARTICLES.map(([id, title, subtitle, difficulty, body]) => {
    const { text, units } = exactUnits(wrapWords(body, 60, { keepSpaces: true }));
    return { id, mode: 'articles', title, subtitle, difficulty, text, units };
  });
}

// Short Chinese texts: [id, title, subtitle, difficulty, lines]
const CHINESE = [
  ['zh-numbers', '数字与方向', '一二三四 · 东南西北', 1, [
    '一二三四五，上山打老虎。', '六七八九十，小鸟飞过去。', '东南西北中，上下左右前后。',
    '春夏秋冬，日月星辰。', '大小多少，高低长短。']],
  ['zh-family', '我的家', '认识家人', 1, [
    '我家有四口人：爸爸、妈妈、弟弟和我。', '爸爸是医生，妈妈是老师。', '弟弟今年五岁，最爱画画。',
    '晚饭以后，我们一起散步。', '我爱我的家。']],
  ['zh-spring', '春天来了', '看图写话', 1, [
    '春天来了，小草从地下探出头来。', '柳树发芽了，桃花开了。', '燕子从南方飞回来，',
    '在屋檐下做了一个新家。', '小朋友们脱下厚衣服，', '在草地上放风筝、做游戏。']],
  ['zh-sanzijing', '三字经（节选）', '蒙学经典', 1, [
    '人之初，性本善。性相近，习相远。', '苟不教，性乃迁。教之道，贵以专。', '昔孟母，择邻处。子不学，断机杼。',
    '养不教，父之过。教不严，师之惰。', '子不学，非所宜。幼不学，老何为？', '玉不琢，不成器。人不学，不知义。']],
  ['zh-rhymes', '对韵歌', '对对子', 1, [
    '云对雨，雪对风。花对树，鸟对虫。', '山清对水秀，柳绿对桃红。', '天对地，雨对风，大陆对长空。',
    '来鸿对去燕，宿鸟对鸣虫。']],
  ['zh-tongue', '绕口令', '练嘴也练手', 2, [
    '四是四，十是十，十四是十四，', '四十是四十。谁能说准四十、十四、', '四十四，谁来试一试。',
    '吃葡萄不吐葡萄皮，', '不吃葡萄倒吐葡萄皮。', '红凤凰，粉凤凰，红粉凤凰花凤凰。']],
  ['zh-proverbs', '谚语', '生活里的道理', 2, [
    '一年之计在于春，一日之计在于晨。', '少壮不努力，老大徒伤悲。', '三人行，必有我师焉。',
    '千里之行，始于足下。', '书山有路勤为径，学海无涯苦作舟。', '一寸光阴一寸金，寸金难买寸光阴。',
    '冰冻三尺，非一日之寒。']],
  ['zh-shouzhu', '守株待兔', '成语故事', 2, [
    '宋国有个农夫，每天在田里干活。', '有一天，一只兔子飞快地跑过来，', '一头撞在田边的树桩上，死了。',
    '农夫白白捡到一只兔子，非常高兴。', '从此，他放下锄头，天天守在树桩旁，', '等着兔子再撞上来。',
    '兔子没有等到，他的田却荒了。']],
  ['zh-festivals', '传统节日', '一年中的节日', 2, [
    '春节到，贴春联，放鞭炮，吃饺子。', '元宵节，看花灯，猜灯谜，吃汤圆。', '清明节，去扫墓，踏青游玩。',
    '端午节，赛龙舟，吃粽子。', '七月七，看星星，牛郎织女鹊桥会。', '中秋节，月儿圆，一家团圆吃月饼。',
    '重阳节，去登高，敬老人。']],
  ['zh-jieqi', '二十四节气歌', '记住节气', 2, [
    '春雨惊春清谷天，', '夏满芒夏暑相连。', '秋处露秋寒霜降，', '冬雪雪冬小大寒。',
    '每月两节不变更，', '最多相差一两天。']],
  ['zh-lunyu', '论语（八则）', '孔子和他的学生', 3, [
    '学而时习之，不亦说乎？', '有朋自远方来，不亦乐乎？', '温故而知新，可以为师矣。',
    '学而不思则罔，思而不学则殆。', '知之为知之，不知为不知，是知也。', '三人行，必有我师焉。',
    '择其善者而从之，其不善者而改之。', '己所不欲，勿施于人。']],
  ['zh-reading', '读书的乐趣', '一段短文', 3, [
    '小时候，家里的书不多，', '我常常把一本书翻来覆去地读。', '后来有了图书馆，书架一排又一排，',
    '我觉得自己走进了一座宝库。', '读书让我认识了远方的山和海，', '也让我明白了许多做人的道理。',
    '一个人的阅读史，', '就是他的精神成长史。']],
  ['zh-qianziwen', '千字文（开篇）', '四字一句', 3, [
    '天地玄黄，宇宙洪荒。', '日月盈昃，辰宿列张。', '寒来暑往，秋收冬藏。', '闰余成岁，律吕调阳。',
    '云腾致雨，露结为霜。', '金生丽水，玉出昆冈。']],
  ['zh-typing', '学打字', '关于键盘的短文', 3, [
    '学打字，先要摆好手指的位置。', '左手放在ASDF上，右手放在JKL上，', '两个大拇指轻轻搭在空格键上。',
    '打完一个键，手指马上回到原位。', '刚开始不要求快，只要求准。', '每天练习十分钟，',
    '一个月以后，你就能不看键盘打字了。']],
];

function chineseLessons() {
  return CHINESE.map(([id, title, subtitle, difficulty, body]) => {
    const { text, units } = chineseUnits(body, LESSON_READINGS);
    return { id, mode: 'chinese', title, subtitle, difficulty, text, units };
  });
}

export function buildLessons() {
  return [...keyboardLessons(), ...wordLessons(), ...articleLessons(), ...chineseLessons()];
}
