// Writes proof/poly.txt: every line of poems and Chinese lessons with the
// readings of its polyphonic characters in brackets, for proofreading.
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { pinyin } from 'pinyin-pro';
const cat = JSON.parse(readFileSync('../../assets/data/catalog.json', 'utf8'));
const poly = new Map();
const isPoly = (c) => {
  if (!poly.has(c)) poly.set(c, new Set(pinyin(c, { multiple: true, type: 'array' }).map((p) => p.normalize('NFD').replace(/[\u0300-\u036f]/g, ''))).size > 1);
  return poly.get(c);
};
const out = [];
for (const item of [...cat.lessons.filter((l) => l.mode === 'chinese'), ...cat.poems]) {
  out.push(`## ${item.id} ${item.title} ${item.author ?? ''}`);
  let line = '', any = false;
  for (const u of item.units) {
    if (u.nl) { if (any) out.push(line); line = ''; any = false; continue; }
    if (u.py && isPoly(u.c)) { line += `${u.c}[${u.py}]`; any = true; } else line += u.c;
  }
  if (any) out.push(line);
}
mkdirSync('proof', { recursive: true });
writeFileSync('proof/poly.txt', out.join('\n') + '\n');
