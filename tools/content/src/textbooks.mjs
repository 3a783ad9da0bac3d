// Game textbooks and levels (game_textbooks.json).
import { pinyin } from 'pinyin-pro';
import { normalizePinyin, isHan } from './lib.mjs';
import { ZH_BOOKS } from './textbooks-zh.mjs';
import { EN_BOOKS } from './textbooks-en.mjs';

const GRADE = ['', '一', '二', '三', '四', '五', '六'];

// Word readings that the converter gets wrong or reads with a neutral tone
// where the dictionary form carries a tone.
export const WORD_READINGS = {
  早上: 'zǎo shang', 晚上: 'wǎn shang', 弹珠: 'tán zhū', 犁耙: 'lí pá', 风号浪吼: 'fēng háo làng hǒu',
};

function chineseWord(text) {
  let display = WORD_READINGS[text];
  if (!display) {
    const syl = pinyin(text, { type: 'array', toneSandhi: false });
    display = syl.join(' ');
  }
  if (![...text].every(isHan)) throw new Error(`not a Chinese word: ${text}`);
  return { text, pinyin: normalizePinyin(display), displayPinyin: display, isChinese: true };
}

function englishWord(text) {
  if (!/^[A-Za-z]+$/.test(text)) throw new Error(`not a plain English word: ${text}`);
  return { text, pinyin: text.toLowerCase(), displayPinyin: text, isChinese: false };
}

function book(script, key, levelsSrc) {
  const zh = script === 'chinese';
  const grade = key === '0' ? 0 : Number(key[0]);
  const term = key === '0' ? 0 : key[1] === 'a' ? 1 : 2;
  const id = `${zh ? 'zh' : 'en'}-${key === '0' ? 'extra' : key}`;
  const title = grade === 0
    ? (zh ? '成语积累' : '生活英语')
    : `${zh ? '' : '英语'}${GRADE[grade]}年级${term === 1 ? '上册' : '下册'}`;
  const shortTitle = grade === 0 ? '综合' : `${GRADE[grade]}${term === 1 ? '上' : '下'}`;
  // speed rises gently with the grade; grade-0 books sit in the middle
  const g = grade === 0 ? 3.5 : grade;
  const speedScale = Math.round((0.85 + 0.07 * (g - 1) + 0.03 * (term === 2 ? 1 : 0)) * 100) / 100;
  const spawnScale = Math.round((0.9 + 0.06 * (g - 1)) * 100) / 100;
  const levels = levelsSrc.map(([name, words], i) => {
    const list = words.split(/\s+/).filter(Boolean).map(zh ? chineseWord : englishWord);
    return {
      id: `${id}-${i + 1}`,
      title: `第${i + 1}关 · ${name}`,
      subtitle: list.slice(0, 4).map((w) => w.text).join(zh ? '、' : ', '),
      textbookID: id,
      textbookTitle: title,
      script,
      words: list,
      speedScale: Math.round((speedScale + 0.02 * i) * 100) / 100,
      spawnScale,
    };
  });
  return {
    textbook: { id, title, shortTitle, grade, term, script, levelIDs: levels.map((l) => l.id) },
    levels,
  };
}

export function buildGame() {
  // grade-0 books after the school grades ("0" would otherwise come first in key order)
  const ordered = (books) => Object.entries(books).sort(([a], [b]) => (a === '0') - (b === '0') || a.localeCompare(b));
  const books = [
    ...ordered(EN_BOOKS).map(([k, v]) => book('english', k, v)),
    ...ordered(ZH_BOOKS).map(([k, v]) => book('chinese', k, v)),
  ];
  // file order: English first, so the first level of the file is an English one
  return {
    levels: books.flatMap((b) => b.levels),
    textbooks: books.map((b) => b.textbook),
  };
}
