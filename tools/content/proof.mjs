// Proofreading sheets of the committed assets, written to proof/:
//   poly.txt     every line of poems and Chinese lessons with the readings of
//                the characters whose readings differ in letters, in brackets
//   tones.txt    the same with every polyphonic character, including those
//                whose readings differ only in tone (为 wéi/wèi, 曲 qū/qǔ)
//   by-char.txt  every polyphonic character of poems, lessons and game words,
//                grouped by its chosen toned reading, each occurrence in its
//                context — the sheet to review tones character by character
//   second-source.txt  every disagreement of the lessons and poems with the second source
//                (the `pinyin` package segmenting, and CC-CEDICT's words; src/second-source.mjs)
//                as line, character, ours, theirs, and how it is resolved; the unresolved ones
//                are printed too
// Usage: npm run proof, or node proof.mjs [CHAR...] — with characters, by-char.txt lists only those.
// A character is polyphonic when the converter's dictionary or the 现代汉语词典
// readings of Unihan (kXHC1983) give it more than one toned reading.
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { pinyin } from 'pinyin-pro';
import { unihan } from './src/lib.mjs';
import { secondSourceReport } from './src/second-source.mjs';
import { POEM_READINGS, LESSON_READINGS } from './src/readings.mjs';

const cat = JSON.parse(readFileSync('../../assets/data/catalog.json', 'utf8'));
const game = JSON.parse(readFileSync('../../assets/data/game_textbooks.json', 'utf8'));
const only = new Set(process.argv.slice(2).flatMap((a) => [...a]));

const plain = (p) => p.normalize('NFD').replace(/[\u0300-\u036f]/g, '').replace(/ü/g, 'v');

// all toned readings of a character: converter ∪ kXHC1983
const xhc = new Map();
{
  const { execFileSync } = await import('node:child_process');
  const dir = process.env.UNIHAN_DIR || '/usr/share/unicode';
  let text;
  try { text = execFileSync('bzcat', [`${dir}/Unihan_Readings.txt.bz2`], { maxBuffer: 1 << 28 }).toString('utf8'); }
  catch { text = readFileSync(`${dir}/Unihan_Readings.txt`, 'utf8'); }
  for (const line of text.split('\n')) {
    const m = line.match(/^U\+([0-9A-F]+)\tkXHC1983\t(.*)$/);
    if (m) xhc.set(String.fromCodePoint(parseInt(m[1], 16)), m[2].split(' ').map((x) => x.split(':')[1]));
  }
}
unihan(); // fails early when Unihan is missing
const readingsCache = new Map();
const readingsOf = (c) => {
  if (!readingsCache.has(c)) {
    const s = new Set(pinyin(c, { multiple: true, type: 'array', toneSandhi: false }));
    for (const r of xhc.get(c) ?? []) s.add(r);
    readingsCache.set(c, [...s]);
  }
  return readingsCache.get(c);
};
const polyLetters = (c) => new Set(readingsOf(c).map(plain)).size > 1;
const polyTones = (c) => readingsOf(c).length > 1;

const items = [...cat.lessons.filter((l) => l.mode === 'chinese'), ...cat.poems];

// line sheets
const lineSheet = (isPoly) => {
  const out = [];
  for (const item of items) {
    out.push(`## ${item.id} ${item.title} ${item.author ?? ''}`);
    let line = '', any = false;
    for (const u of item.units) {
      if (u.nl) { if (any) out.push(line); line = ''; any = false; continue; }
      if (u.py && isPoly(u.c)) { line += `${u.c}[${u.py}]`; any = true; } else line += u.c;
    }
    if (any) out.push(line);
  }
  return out.join('\n') + '\n';
};

// by character: char -> reading -> [context]
const byChar = new Map();
const note = (c, py, where) => {
  if (!polyTones(c) || (only.size && !only.has(c))) return;
  if (!byChar.has(c)) byChar.set(c, new Map());
  const m = byChar.get(c);
  if (!m.has(py)) m.set(py, []);
  m.get(py).push(where);
};
for (const item of items) {
  // split units into lines; mark the character in its line
  let line = [];
  const flush = () => {
    line.forEach((u, i) => {
      if (!u.py) return;
      const ctx = line.map((v, k) => (k === i ? `【${v.c}】` : v.c)).join('');
      note(u.c, u.py, `${item.id} ${ctx}`);
    });
    line = [];
  };
  for (const u of item.units) { if (u.nl) flush(); else line.push(u); }
  flush();
}
for (const level of game.levels) {
  for (const w of level.words) {
    if (!w.isChinese) continue;
    const syl = w.displayPinyin.split(' ');
    [...w.text].forEach((c, i) => note(c, syl[i], `${level.id} ${[...w.text].map((v, k) => (k === i ? `【${v}】` : v)).join('')} ${w.displayPinyin}`));
  }
}
const chars = [...byChar.keys()].sort((a, b) => a.codePointAt(0) - b.codePointAt(0));
const byCharOut = [];
for (const c of chars) {
  const m = byChar.get(c);
  const total = [...m.values()].reduce((s, xs) => s + xs.length, 0);
  byCharOut.push(`# ${c} (${readingsOf(c).join(' ')}) — ${total}: ${[...m].map(([r, xs]) => `${r} ${xs.length}`).join(', ')}`);
  for (const [r, xs] of [...m].sort((a, b) => b[1].length - a[1].length)) {
    byCharOut.push(`  ${r}`);
    for (const x of xs) byCharOut.push(`    ${x}`);
  }
}

mkdirSync('proof', { recursive: true });
writeFileSync('proof/poly.txt', lineSheet(polyLetters));
writeFileSync('proof/tones.txt', lineSheet(polyTones));
writeFileSync('proof/by-char.txt', byCharOut.join('\n') + '\n');
console.log(`by-char.txt: ${chars.length} polyphonic characters`);

// the second source
const report = secondSourceReport(cat, { poemRules: POEM_READINGS, lessonRules: LESSON_READINGS });
const row = (d) => `${d.where}\t${d.line}\t${d.ch}\tours ${d.ours}\ttheirs ${d.theirs} (${d.source})`;
const unresolved = report.filter((d) => !d.resolvedBy);
writeFileSync('proof/second-source.txt', [
  `# ${report.length} disagreements: ${report.length - unresolved.length} resolved, ${unresolved.length} open`,
  ...report.map((d) => `${row(d)}\t${d.resolvedBy ?? 'OPEN'}`),
].join('\n') + '\n');
console.log(`second-source.txt: ${report.length} disagreements, ${report.filter((d) => d.resolvedBy === 'rule').length} by a rule of readings.mjs, ${report.filter((d) => d.resolvedBy === 'reviewed').length} reviewed, ${unresolved.length} open`);
for (const d of unresolved) console.log(`OPEN ${row(d)}`);
