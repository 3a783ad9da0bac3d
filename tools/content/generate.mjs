// Generates assets/data/catalog.json, pinyin.json and game_textbooks.json.
// Run `npm run fetch` once, then `npm run generate`. The output depends only
// on the inputs (pinned npm packages, Debian's unicode-data, the anthologies
// fetched by fetch-sources.mjs and the hand-written content under src/).
import { writeFileSync, mkdirSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { unihan, characterReading, chineseUnits, isHan, toJson } from './src/lib.mjs';
import { allPoems } from './src/poems.mjs';
import { POEM_READINGS } from './src/readings.mjs';
import { buildLessons } from './src/lessons.mjs';
import { buildGame } from './src/textbooks.mjs';
import { extraCharacterTable, phraseTable } from './src/article-tables.mjs';
import { checkAssets } from './check.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const repo = join(here, '..', '..');
const dataDir = join(repo, 'assets', 'data');
const proofDir = join(here, 'proof');

// ------------------------------------------------------------------ pinyin table
const { generalOrder } = unihan();
const pinyinTable = {};
for (const ch of generalOrder) {
  const r = characterReading(ch);
  if (!r) throw new Error(`no reading for ${ch}`);
  pinyinTable[ch] = r;
}
// the tables of the user's articles, loaded by the program on the first conversion
const pinyinMore = extraCharacterTable(pinyinTable);
const phrases = phraseTable(pinyinTable, pinyinMore);

// ------------------------------------------------------------------ poems
const report = [];
const poems = allPoems(join(here, '.cache'), report).map((p, i) => {
  const n = String(i + 1).padStart(3, '0');
  const { text, units } = chineseUnits(p.lines, POEM_READINGS);
  const han = units.filter((u) => u.req).length;
  return {
    id: `poem-${n}`,
    lessonID: `poem-${n}`,
    title: p.title,
    author: p.author,
    dynasty: p.dynasty,
    form: p.form,
    difficulty: han <= 28 ? 1 : han <= 64 ? 2 : 3,
    lines: p.lines,
    text,
    units,
  };
});

// ------------------------------------------------------------------ lessons, games
const lessons = buildLessons();
const game = buildGame();

// characters of lessons/poems/words missing from the table get their single reading
for (const item of [...lessons, ...poems]) {
  for (const u of item.units) {
    if (isHan(u.c) && !(u.c in pinyinTable)) report.push(`not in the general list: ${u.c} (${item.id})`);
  }
}

const catalog = { lessons, poems };
checkAssets({ catalog, pinyin: pinyinTable, game, pinyinMore, phrases });

mkdirSync(dataDir, { recursive: true });
writeFileSync(join(dataDir, 'catalog.json'), toJson(catalog));
writeFileSync(join(dataDir, 'pinyin.json'), toJson(pinyinTable));
writeFileSync(join(dataDir, 'game_textbooks.json'), toJson(game));
writeFileSync(join(dataDir, 'pinyin_more.json'), toJson(pinyinMore));
writeFileSync(join(dataDir, 'phrases.json'), toJson(phrases));

// ------------------------------------------------------------------ proofreading sheets
mkdirSync(proofDir, { recursive: true });
const sheet = (item) => {
  const lines = [];
  let a = '', b = '';
  for (const u of item.units) {
    if (u.nl) { lines.push(`${a}\n  ${b}`); a = ''; b = ''; continue; }
    a += u.c;
    if (u.py) b += `${u.py} `;
  }
  if (a) lines.push(`${a}\n  ${b}`);
  return lines.join('\n');
};
writeFileSync(join(proofDir, 'poems.txt'), poems.map((p) => `## ${p.id} ${p.title} ${p.dynasty}·${p.author} ${p.form}\n${sheet(p)}`).join('\n\n') + '\n');
writeFileSync(join(proofDir, 'lessons.txt'), lessons.filter((l) => l.mode === 'chinese').map((l) => `## ${l.id} ${l.title}\n${sheet(l)}`).join('\n\n') + '\n');
writeFileSync(join(proofDir, 'game.txt'), game.levels.map((l) => `## ${l.id} ${l.textbookTitle} ${l.title}\n${l.words.map((w) => `${w.text} ${w.displayPinyin}`).join(' | ')}`).join('\n\n') + '\n');
if (report.length) console.log(report.join('\n'));

const count = (xs, f) => xs.reduce((m, x) => ((m[f(x)] = (m[f(x)] ?? 0) + 1), m), {});
console.log('pinyin characters:', Object.keys(pinyinTable).length, 'more:', Object.keys(pinyinMore).length,
  'phrases:', Object.keys(phrases).length);
console.log('lessons per mode:', count(lessons, (l) => l.mode));
console.log('poems:', poems.length, count(poems, (p) => p.form));
console.log('textbooks:', game.textbooks.length, 'levels:', game.levels.length,
  'words:', game.levels.reduce((s, l) => s + l.words.length, 0));
