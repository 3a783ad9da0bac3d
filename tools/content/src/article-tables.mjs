// The two tables the program loads on the first conversion of a user's article:
//   pinyin_more.json  one reading for every other character Unihan gives a Mandarin reading
//                     (traditional forms, rare characters), beside the 8,105 of pinyin.json
//   phrases.json      words of two to four characters that the article conversion would
//                     otherwise read wrongly, with their readings
// The conversion reads a text by taking, at each position, the longest phrase of the table
// that starts there, and the character table elsewhere (longestMatchReadings below is the
// same rule as the program's).
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { pinyin } from 'pinyin-pro';
import * as OpenCC from 'opencc-js';
import { unihanReadings, isTonedSyllable } from './lib.mjs';

const require = createRequire(import.meta.url);
const t2s = OpenCC.Converter({ from: 't', to: 'cn' });
const s2t = OpenCC.Converter({ from: 'cn', to: 't' });

/** A character the program reads as Chinese: the BMP ideographs and Extension A. */
const isBmpHan = (ch) => {
  const cp = ch.codePointAt(0);
  return (cp >= 0x4e00 && cp <= 0x9fff) || (cp >= 0x3400 && cp <= 0x4dbf);
};

/**
 * Readings of the characters outside `table` that the program types: those it reads as Chinese
 * and those beyond the Basic Multilingual Plane (the compatibility ideographs are left out). A traditional form whose simplified form is in
 * `table` keeps the simplified form's reviewed reading when Unihan lists that reading for it
 * too (長 cháng like 长, 還 hái like 还, but 髮 fà, not 发 fā); otherwise Unihan's kMandarin.
 */
export function extraCharacterTable(table) {
  const { mandarin, all } = unihanReadings();
  const extra = {};
  const chars = [...mandarin.keys()].sort((a, b) => a.codePointAt(0) - b.codePointAt(0));
  for (const ch of chars) {
    if (ch in table || !(isBmpHan(ch) || ch.codePointAt(0) > 0xffff)) continue;
    const simple = t2s(ch);
    const viaSimple = simple !== ch && [...simple].length === 1 ? table[simple] : undefined;
    extra[ch] = viaSimple && all.get(ch)?.has(viaSimple) ? viaSimple : mandarin.get(ch)[0];
  }
  return extra;
}

/** Readings of `text` by the program's rule: longest phrase first, then one character. */
export function longestMatchReadings(text, phrases, chars) {
  const cs = [...text];
  const out = new Array(cs.length).fill(null);
  for (let i = 0; i < cs.length;) {
    let matched = 0;
    for (let n = Math.min(4, cs.length - i); n >= 2; n--) {
      const p = phrases.get(cs.slice(i, i + n).join(''));
      if (p) { p.split(' ').forEach((r, k) => { out[i + k] = r; }); matched = n; break; }
    }
    if (matched) { i += matched; continue; }
    out[i] = chars(cs[i]) ?? null;
    i++;
  }
  return out;
}

/**
 * The phrase table: every word of two to four characters of pinyin-pro's complete dictionary
 * that the longest-match rule would read wrongly without it, shorter words decided first (so a
 * word whose reading its shorter phrases already give is left out, and 人行道 stays because 人行
 * would read it rén háng). Traditional spellings of the words are added under the same rule.
 */
export function phraseTable(table, extra) {
  const dict = JSON.parse(readFileSync(require.resolve('@pinyin-pro/data/complete.json'), 'utf8'));
  const charReading = (c) => table[c] ?? extra[c];
  const words = [];
  for (const word of Object.keys(dict)) {
    const cs = [...word];
    if (cs.length < 2 || cs.length > 4 || !cs.every(isBmpHan) || !cs.every(charReading)) continue;
    const readings = pinyin(word, { type: 'array', toneSandhi: false });
    if (readings.length !== cs.length || !readings.every(isTonedSyllable)) continue;
    words.push([word, readings.join(' ')]);
    const trad = s2t(word);
    if (trad !== word && [...trad].length === cs.length && [...trad].every((c) => isBmpHan(c) && charReading(c))) {
      words.push([trad, readings.join(' ')]);
    }
  }
  words.sort((a, b) => [...a[0]].length - [...b[0]].length || (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
  const phrases = new Map();
  for (const [word, reading] of words) {
    if (phrases.has(word)) continue;
    if (longestMatchReadings(word, phrases, charReading).join(' ') !== reading) phrases.set(word, reading);
  }
  return Object.fromEntries([...phrases].sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0)));
}
