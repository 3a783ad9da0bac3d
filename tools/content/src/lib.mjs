// Shared helpers of the content generator: the character lists from Unihan,
// contextual pinyin with hand-made overrides, and the practice-unit builders.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { pinyin, addDict } from 'pinyin-pro';
import CompleteDict from '@pinyin-pro/data/complete';

addDict(CompleteDict);

export const UNIHAN_DIR = process.env.UNIHAN_DIR || '/usr/share/unicode';

// ---------------------------------------------------------------- pinyin rules

const TONES = {
  'ā': 'a', 'á': 'a', 'ǎ': 'a', 'à': 'a',
  'ē': 'e', 'é': 'e', 'ě': 'e', 'è': 'e', 'ê': 'e',
  'ī': 'i', 'í': 'i', 'ǐ': 'i', 'ì': 'i',
  'ō': 'o', 'ó': 'o', 'ǒ': 'o', 'ò': 'o',
  'ū': 'u', 'ú': 'u', 'ǔ': 'u', 'ù': 'u',
  'ǖ': 'v', 'ǘ': 'v', 'ǚ': 'v', 'ǜ': 'v', 'ü': 'v',
  'ń': 'n', 'ň': 'n', 'ǹ': 'n',
  'ḿ': 'm',
};

/** The keys to type for a pinyin string: lower-case, tones removed, ü as v. */
export function normalizePinyin(raw) {
  let out = '';
  for (const ch of raw.toLowerCase()) {
    // the program walks UTF-16 code units; every tone letter above is one unit
    const plain = TONES[ch] ?? ch;
    if (/^[a-z0-9]$/.test(plain)) out += plain;
  }
  return out;
}

/** A Chinese character in the sense of the program: U+4E00–U+9FFF or U+3400–U+4DBF. */
export function isHan(ch) {
  const cp = ch.codePointAt(0);
  return (cp >= 0x4e00 && cp <= 0x9fff) || (cp >= 0x3400 && cp <= 0x4dbf);
}

/** A toned syllable: letters with optional tone marks, nothing else. */
export function isTonedSyllable(s) {
  return /^[a-zāáǎàēéěèêīíǐìōóǒòūúǔùǖǘǚǜüńňǹḿ]+$/.test(s);
}

// ---------------------------------------------------------------- Unihan

function readUnihan(file) {
  const path = `${UNIHAN_DIR}/${file}`;
  if (existsSync(`${path}.bz2`)) {
    return execFileSync('bzcat', [`${path}.bz2`], { maxBuffer: 1 << 28 }).toString('utf8');
  }
  return execFileSync('cat', [path], { maxBuffer: 1 << 28 }).toString('utf8');
}

let unihanCache = null;

/** { general: Set of the 8,105 general standard characters (kTGH), gb2312: Set, mandarin: Map char -> [readings] } */
export function unihan() {
  if (unihanCache) return unihanCache;
  const general = new Set();
  const gb2312 = new Set();
  const generalOrder = [];
  for (const line of readUnihan('Unihan_OtherMappings.txt').split('\n')) {
    const m = line.match(/^U\+([0-9A-F]+)\tk(TGH|GB0)\t(.*)$/);
    if (!m) continue;
    const ch = String.fromCodePoint(parseInt(m[1], 16));
    if (m[2] === 'TGH') {
      general.add(ch);
      const [, num] = m[3].split(' ')[0].split(':');
      generalOrder.push([Number(num), ch]);
    } else {
      gb2312.add(ch);
    }
  }
  const mandarin = new Map();
  for (const line of readUnihan('Unihan_Readings.txt').split('\n')) {
    const m = line.match(/^U\+([0-9A-F]+)\tkMandarin\t(.*)$/);
    if (m) mandarin.set(String.fromCodePoint(parseInt(m[1], 16)), m[2].split(' '));
  }
  generalOrder.sort((a, b) => a[0] - b[0]);
  unihanCache = { general, gb2312, mandarin, generalOrder: generalOrder.map((x) => x[1]) };
  return unihanCache;
}

let readingsCache = null;

/**
 * { mandarin: Map char -> [kMandarin readings], all: Map char -> Set of every toned reading
 * Unihan lists for it (kMandarin, kHanyuPinyin, kXHC1983, kTGHZ2013) }.
 */
export function unihanReadings() {
  if (readingsCache) return readingsCache;
  const all = new Map();
  for (const line of readUnihan('Unihan_Readings.txt').split('\n')) {
    const m = line.match(/^U\+([0-9A-F]+)\tk(Mandarin|HanyuPinyin|XHC1983|TGHZ2013)\t(.*)$/);
    if (!m) continue;
    const ch = String.fromCodePoint(parseInt(m[1], 16));
    if (!all.has(ch)) all.set(ch, new Set());
    for (const entry of m[3].split(' ')) {
      const readings = m[2] === 'Mandarin' ? entry : entry.slice(entry.indexOf(':') + 1);
      for (const r of readings.split(',')) all.get(ch).add(r);
    }
  }
  readingsCache = { mandarin: unihan().mandarin, all };
  return readingsCache;
}

// ---------------------------------------------------------------- readings

/**
 * Single-character readings where the converter's first reading is not the
 * everyday one (checked by hand against a school dictionary's first entry).
 */
export const TABLE_OVERRIDES = {
  了: 'le', 鳜: 'guì', 嚣: 'xiāo', 伧: 'cāng', 簿: 'bù', 牟: 'móu', 糁: 'sǎn',
  跞: 'lì', 仔: 'zǐ', 卷: 'juǎn', 供: 'gōng', 应: 'yīng', 只: 'zhǐ', 荠: 'jì',
  镐: 'gǎo', 箐: 'qìng', 臊: 'sāo', 曲: 'qū', 蟆: 'má', 胲: 'hǎi', 隽: 'juàn',
  栅: 'zhà', 铫: 'diào', 嘞: 'lei', 啵: 'bō', 的: 'de', 地: 'dì', 得: 'dé',
  着: 'zhe', 和: 'hé', 还: 'hái', 都: 'dōu', 长: 'cháng', 行: 'xíng', 重: 'zhòng',
  为: 'wèi', 觉: 'jué', 乐: 'lè', 看: 'kàn', 少: 'shǎo', 数: 'shù', 血: 'xuè',
  谁: 'shuí', 嗯: 'ǹg',
};

/** One most-common toned reading of a single character, or null. */
export function characterReading(ch) {
  if (TABLE_OVERRIDES[ch]) return TABLE_OVERRIDES[ch];
  const p = pinyin(ch, { toneSandhi: false });
  if (p && p !== ch && isTonedSyllable(p)) return p;
  const m = unihan().mandarin.get(ch);
  return m ? m[0] : null;
}

/**
 * Contextual readings of a text, one entry per code point (null for
 * non-Han characters). `overrides` is a list of [context, readings]:
 * wherever `context` occurs in the text, its characters get the given
 * space-separated readings ("-" keeps the converter's reading).
 */
export function contextualReadings(text, overrides = []) {
  const chars = [...text];
  const raw = pinyin(text, { type: 'array', toneSandhi: false });
  if (raw.length !== chars.length) throw new Error(`pinyin length mismatch for ${text}`);
  const out = chars.map((ch, i) => {
    if (!isHan(ch)) return null;
    let p = raw[i];
    if (!p || p === ch || !isTonedSyllable(p)) p = characterReading(ch);
    return p;
  });
  for (const [ctx, readings] of overrides) {
    const rs = readings.split(' ');
    const cc = [...ctx];
    if (rs.length !== cc.length) throw new Error(`override ${ctx}: ${cc.length} characters, ${rs.length} readings`);
    for (let i = 0; i + cc.length <= chars.length; i++) {
      if (cc.every((c, k) => chars[i + k] === c)) {
        rs.forEach((r, k) => { if (r !== '-') out[i + k] = r; });
      }
    }
  }
  return out;
}

// ---------------------------------------------------------------- units

export const NL = () => ({ c: '\n', nl: true, req: null, py: null });

/** Units of a Chinese text (lines joined by "\n") with contextual pinyin. */
export function chineseUnits(lines, overrides) {
  const text = lines.join('\n');
  const readings = contextualReadings(text, overrides);
  const units = [];
  [...text].forEach((ch, i) => {
    if (ch === '\n') { units.push(NL()); return; }
    if (isHan(ch)) {
      const py = readings[i];
      units.push({ c: ch, req: normalizePinyin(py), py });
    } else if (/^[A-Za-z0-9]$/.test(ch)) {
      units.push({ c: ch, req: ch.toLowerCase(), py: null });
    } else {
      units.push({ c: ch, req: null, py: null });
    }
  });
  return { text, units };
}

/** Units of a text typed character by character (keyboard, words, articles). */
export function exactUnits(lines) {
  const text = lines.join('\n');
  const units = [];
  for (const ch of text) {
    if (ch === '\n') units.push({ c: '\n', nl: true, req: null });
    else units.push({ c: ch, req: ch });
  }
  return { text, units };
}

/**
 * Greedy word wrap of an English paragraph to at most `width` characters a line. With
 * `keepSpaces`, a line that the wrap ends keeps the space that separates its last word from the
 * next line's first one, so that the learner types it there (a line break itself needs no key)
 * and text typed as running words never meets a missing space; the paragraph's last line ends
 * with its last word. Drill lines (without it) are rows of their own, every break keyless.
 */
export function wrapWords(paragraph, width = 60, { keepSpaces = false } = {}) {
  const words = paragraph.split(/\s+/).filter(Boolean);
  const lines = [];
  let cur = '';
  for (const w of words) {
    if (cur && cur.length + 1 + w.length > width) { lines.push(keepSpaces ? `${cur} ` : cur); cur = w; }
    else cur = cur ? `${cur} ${w}` : w;
  }
  if (cur) lines.push(cur);
  return lines;
}

/** Cut a Chinese line into pieces of at most `max` characters, preferring punctuation. */
export function cutChineseLine(line, max = 22) {
  const cs = [...line];
  if (cs.length <= max) return [line];
  const out = [];
  let start = 0;
  while (cs.length - start > max) {
    let cut = -1;
    for (let i = start + max - 1; i > start + 4; i--) {
      if ('，。；：！？、'.includes(cs[i])) { cut = i + 1; break; }
    }
    if (cut < 0) cut = start + max;
    out.push(cs.slice(start, cut).join(''));
    start = cut;
  }
  if (start < cs.length) out.push(cs.slice(start).join(''));
  return out;
}

/** Stable JSON: object keys in insertion order as built; compact. */
export function toJson(value, pretty = false) {
  return JSON.stringify(value, null, pretty ? 2 : undefined) + '\n';
}
