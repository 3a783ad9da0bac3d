// Checks the invariants of the content assets. `node check.mjs` checks the
// files under assets/data; generate.mjs calls checkAssets before writing.
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { normalizePinyin, isHan, unihan } from './src/lib.mjs';
import { secondSourceReport } from './src/second-source.mjs';
import { POEM_READINGS, LESSON_READINGS } from './src/readings.mjs';

const MODES = ['keyboard', 'words', 'articles', 'chinese', 'free', 'game'];
const TONE_MARKED = /[āáǎàēéěèêīíǐìōóǒòūúǔùǖǘǚǜüńňǹḿ]/;

export function checkAssets({ catalog, pinyin, game, pinyinMore, phrases }) {
  const errors = [];
  const fail = (msg) => { if (errors.length < 50) errors.push(msg); };
  const isStr = (v) => typeof v === 'string';
  const isInt = (v) => Number.isInteger(v);
  const general = unihan().general;

  // pinyin table
  if (!pinyin || typeof pinyin !== 'object' || Array.isArray(pinyin)) fail('pinyin.json is not an object');
  for (const ch of general) if (!isStr(pinyin[ch]) || !pinyin[ch]) fail(`pinyin.json lacks ${ch}`);
  for (const [ch, py] of Object.entries(pinyin)) {
    if ([...ch].length !== 1) fail(`pinyin key ${ch} is not one character`);
    if (!isStr(py) || !/^[a-zāáǎàēéěèêīíǐìōóǒòūúǔùǖǘǚǜüńňǹḿ]+$/.test(py)) fail(`pinyin of ${ch} is ${py}`);
  }

  // the tables of the user's articles: characters beside pinyin.json, phrases of 2–4 characters
  // the program reads as Chinese, one toned syllable per character
  const SYLLABLE = /^[a-zāáǎàēéěèêīíǐìōóǒòūúǔùǖǘǚǜüńňǹḿ]+$/;
  if (!pinyinMore || typeof pinyinMore !== 'object') fail('pinyin_more.json is not an object');
  for (const [ch, py] of Object.entries(pinyinMore ?? {})) {
    if ([...ch].length !== 1 || ch in pinyin || !(isHan(ch) || ch.codePointAt(0) > 0xffff)) fail(`pinyin_more key ${ch} is not one typed character outside pinyin.json`);
    if (!isStr(py) || !SYLLABLE.test(py)) fail(`pinyin_more of ${ch} is ${py}`);
  }
  if (!phrases || typeof phrases !== 'object') fail('phrases.json is not an object');
  for (const [word, py] of Object.entries(phrases ?? {})) {
    const cs = [...word];
    if (cs.length < 2 || cs.length > 4 || word.length !== cs.length || !cs.every(isHan)) fail(`phrase key ${word}`);
    if (!isStr(py) || py.split(' ').length !== cs.length || !py.split(' ').every((r) => SYLLABLE.test(r))) fail(`phrase ${word} reads ${py}`);
    if (!cs.every((c) => c in pinyin || c in (pinyinMore ?? {}))) fail(`phrase ${word} has a character without a reading`);
  }

  const checkUnits = (where, units, chinese, text) => {
    if (!Array.isArray(units) || units.length === 0) return fail(`${where}: no units`);
    if (units.map((u) => u.c).join('') !== text) fail(`${where}: text does not match the units`);
    let line = 0;
    for (const u of units) {
      if (!isStr(u.c) || u.c.length === 0) { fail(`${where}: unit without c`); continue; }
      if (u.req !== undefined && u.req !== null && !isStr(u.req)) fail(`${where}: req of ${u.c} not a string`);
      if (u.py !== undefined && u.py !== null && !isStr(u.py)) fail(`${where}: py of ${u.c} not a string`);
      if (u.nl !== undefined && u.nl !== null && typeof u.nl !== 'boolean') fail(`${where}: nl of ${u.c} not a bool`);
      if (u.c === '\n') {
        if (u.nl !== true || u.req != null) fail(`${where}: line break must have nl true and req null`);
        if (line > (chinese ? 22 : 72)) fail(`${where}: line of ${line} characters`);
        line = 0;
        continue;
      }
      line++;
      if (u.nl) fail(`${where}: nl on ${u.c}`);
      if (chinese) {
        if (isHan(u.c)) {
          if (!isStr(u.py) || !u.py) fail(`${where}: ${u.c} without pinyin`);
          else if (u.req !== normalizePinyin(u.py)) fail(`${where}: ${u.c} req ${u.req} != normalizePinyin(${u.py})`);
          if (!(u.c in pinyin)) fail(`${where}: ${u.c} missing from pinyin.json`);
        } else if (/^[A-Za-z0-9]$/.test(u.c)) {
          if (u.req !== u.c.toLowerCase()) fail(`${where}: ${u.c} req ${u.req}`);
        } else if (u.req != null || u.py != null) fail(`${where}: punctuation ${u.c} must have req and py null`);
      } else if (u.req !== u.c) fail(`${where}: req of ${JSON.stringify(u.c)} is ${JSON.stringify(u.req)}`);
    }
    if (line > (chinese ? 22 : 72)) fail(`${where}: last line of ${line} characters`);
  };

  // lessons
  if (!Array.isArray(catalog.lessons) || !Array.isArray(catalog.poems)) fail('catalog.json needs lessons and poems lists');
  const ids = new Map();
  for (const l of catalog.lessons ?? []) {
    const where = `lesson ${l.id}`;
    for (const k of ['id', 'mode', 'title', 'subtitle', 'text']) if (!isStr(l[k])) fail(`${where}: ${k} not a string`);
    if (!MODES.includes(l.mode)) fail(`${where}: mode ${l.mode}`);
    if (!isInt(l.difficulty) || l.difficulty < 1 || l.difficulty > 3) fail(`${where}: difficulty ${l.difficulty}`);
    const key = `${l.mode}/${l.id}`;
    if (ids.has(key)) fail(`${where}: duplicate id in mode ${l.mode}`);
    ids.set(key, true);
    checkUnits(where, l.units, l.mode === 'chinese', l.text);
    // Words and articles: a line break between two words keeps the space between them at the
    // end of the line, since the break itself is not typed.
    if ((l.mode === 'words' || l.mode === 'articles') && isStr(l.text)) {
      for (const [i, line] of l.text.split('\n').entries())
        if (i < l.text.split('\n').length - 1 && /\S$/.test(line))
          fail(`${where}: line ${i + 1} ends without the space before the next word`);
    }
  }
  const lessonsOf = (m) => (catalog.lessons ?? []).filter((l) => l.mode === m);
  if (lessonsOf('keyboard')[0]?.id !== 'kb-home') fail('the first keyboard lesson must be kb-home');
  for (const [m, n] of [['keyboard', 12], ['words', 10], ['articles', 8], ['chinese', 12]]) {
    if (lessonsOf(m).length < n) fail(`mode ${m}: ${lessonsOf(m).length} lessons, want ${n}`);
  }

  // poems
  const poemIDs = new Set();
  const chineseIDs = new Set(lessonsOf('chinese').map((l) => l.id));
  const lessonIDs = new Set();
  for (const p of catalog.poems ?? []) {
    const where = `poem ${p.id} ${p.title}`;
    for (const k of ['id', 'lessonID', 'title', 'author', 'dynasty', 'form', 'text']) if (!isStr(p[k]) || !p[k]) fail(`${where}: ${k}`);
    if (!isInt(p.difficulty) || p.difficulty < 1 || p.difficulty > 3) fail(`${where}: difficulty`);
    if (!Array.isArray(p.lines) || !p.lines.length || !p.lines.every(isStr)) fail(`${where}: lines`);
    else if (p.lines.join('\n') !== p.text) fail(`${where}: lines do not make the text`);
    if (poemIDs.has(p.id)) fail(`${where}: duplicate id`);
    if (lessonIDs.has(p.lessonID) || chineseIDs.has(p.lessonID)) fail(`${where}: lessonID ${p.lessonID} taken`);
    poemIDs.add(p.id); lessonIDs.add(p.lessonID);
    checkUnits(where, p.units, true, p.text);
    for (const ch of p.text) if (isHan(ch) && !general.has(ch)) fail(`${where}: ${ch} outside the general standard characters`);
  }
  if ((catalog.poems ?? []).length < 200) fail(`only ${(catalog.poems ?? []).length} poems`);

  // game
  const levelIDs = new Map();
  for (const lv of game.levels ?? []) {
    const where = `level ${lv.id}`;
    for (const k of ['id', 'title', 'subtitle', 'textbookID', 'textbookTitle']) if (!isStr(lv[k])) fail(`${where}: ${k}`);
    if (!['english', 'chinese'].includes(lv.script)) fail(`${where}: script ${lv.script}`);
    for (const k of ['speedScale', 'spawnScale']) if (typeof lv[k] !== 'number' || lv[k] <= 0) fail(`${where}: ${k}`);
    if (levelIDs.has(lv.id)) fail(`${where}: duplicate id`);
    levelIDs.set(lv.id, lv);
    if (!Array.isArray(lv.words) || lv.words.length < 12) fail(`${where}: fewer than 12 words`);
    const seen = new Set();
    for (const w of lv.words ?? []) {
      if (!isStr(w.text) || !isStr(w.pinyin) || !isStr(w.displayPinyin) || typeof w.isChinese !== 'boolean') { fail(`${where}: bad word ${JSON.stringify(w)}`); continue; }
      if (!/^[a-z]+$/.test(w.pinyin)) fail(`${where}: pinyin of ${w.text} is ${w.pinyin}`);
      if (seen.has(w.text)) fail(`${where}: ${w.text} twice`);
      seen.add(w.text);
      if (w.isChinese !== (lv.script === 'chinese')) fail(`${where}: ${w.text} isChinese does not fit the script`);
      if (w.isChinese) {
        if (![...w.text].every(isHan)) fail(`${where}: ${w.text} is not all Chinese characters`);
        for (const ch of w.text) if (!(ch in pinyin)) fail(`${where}: ${ch} missing from pinyin.json`);
        if (normalizePinyin(w.displayPinyin) !== w.pinyin) fail(`${where}: ${w.text} ${w.displayPinyin} -> ${w.pinyin}`);
        if (w.displayPinyin.split(' ').length !== [...w.text].length) fail(`${where}: ${w.text} syllables ${w.displayPinyin}`);
        if (!TONE_MARKED.test(w.displayPinyin)) fail(`${where}: ${w.text} has no tone marks`);
      } else if (w.pinyin !== w.text.toLowerCase() || w.displayPinyin !== w.text) fail(`${where}: English word ${w.text}`);
    }
  }
  const books = game.textbooks ?? [];
  const bookIDs = new Set();
  for (const b of books) {
    const where = `textbook ${b.id}`;
    for (const k of ['id', 'title', 'shortTitle']) if (!isStr(b[k])) fail(`${where}: ${k}`);
    if (!isInt(b.grade)) fail(`${where}: grade`);
    if (b.term != null && typeof b.term !== 'number') fail(`${where}: term`);
    if (!['english', 'chinese'].includes(b.script)) fail(`${where}: script`);
    if (bookIDs.has(b.id)) fail(`${where}: duplicate id`);
    bookIDs.add(b.id);
    if (!Array.isArray(b.levelIDs) || b.levelIDs.length < 3) fail(`${where}: fewer than 3 levels`);
    for (const id of b.levelIDs ?? []) {
      const lv = levelIDs.get(id);
      if (!isStr(id) || !lv) fail(`${where}: unknown level ${id}`);
      else if (lv.textbookID !== b.id || lv.textbookTitle !== b.title || lv.script !== b.script) fail(`${where}: level ${id} belongs elsewhere`);
    }
  }
  if (!bookIDs.has('zh-3a')) fail('no textbook zh-3a');
  const has = (script, grade, term) => books.some((b) => b.script === script && b.grade === grade && b.term === term);
  for (let g = 1; g <= 6; g++) for (const t of [1, 2]) if (!has('chinese', g, t)) fail(`no Chinese book ${g}/${t}`);
  for (let g = 3; g <= 6; g++) for (const t of [1, 2]) if (!has('english', g, t)) fail(`no English book ${g}/${t}`);
  if (!books.some((b) => b.grade === 0)) fail('no grade-0 book');

  if (errors.length) throw new Error(`content check failed:\n${errors.join('\n')}`);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const dir = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'assets', 'data');
  const read = (f) => JSON.parse(readFileSync(join(dir, f), 'utf8'));
  checkAssets({ catalog: read('catalog.json'), pinyin: read('pinyin.json'), game: read('game_textbooks.json'),
    pinyinMore: read('pinyin_more.json'), phrases: read('phrases.json') });
  // every reading of the lessons and poems agrees with the second source, or the disagreement
  // is resolved (npm run proof lists them)
  const open = secondSourceReport(read('catalog.json'), { poemRules: POEM_READINGS, lessonRules: LESSON_READINGS })
    .filter((d) => !d.resolvedBy);
  if (open.length) {
    console.error(open.slice(0, 50).map((d) => `${d.where} ${d.line}: ${d.ch} ours ${d.ours}, theirs ${d.theirs} (${d.source})`).join('\n'));
    throw new Error(`content check failed: ${open.length} unresolved disagreements with the second source (npm run proof)`);
  }
  console.log('content check passed');
}
