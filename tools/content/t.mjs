import * as OpenCC from 'opencc-js';
import { readFileSync } from 'node:fs';
import { unihan, isHan } from './src/lib.mjs';
const conv = OpenCC.Converter({ from: 't', to: 'cn' });
const { general } = unihan();
const t = JSON.parse(readFileSync('.cache/package/dist/mengxue/tangshisanbaishou.json'));
const bad = new Map(); let lens=[];
for (const g of t.content) for (const p of g.content) {
  const s = conv(p.paragraphs.join(''));
  const n=[...s].filter(isHan).length; lens.push(n);
  for (const c of s) if (isHan(c) && !general.has(c)) bad.set(c, (bad.get(c)||'') + conv(p.chapter)+' ');
}
for (const [c, v] of bad) console.log(c, v.slice(0,80));
lens.sort((a,b)=>a-b); console.log(lens.filter(x=>x<=100).length, lens.filter(x=>x<=200).length, lens.filter(x=>x<=300).length);
const q = JSON.parse(readFileSync('.cache/package/dist/songci/宋词三百首.json'));
const bq = new Map();
for (const p of q) for (const c of p.paragraphs.join('')) if (isHan(c) && !general.has(c)) bq.set(c,(bq.get(c)||'')+p.author+p.rhythmic+' ');
for (const [c, v] of bq) console.log('ci', c, v.slice(0,60));
