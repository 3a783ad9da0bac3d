// Fetches the poem anthologies used by the generator into .cache/.
// The chinese-poetry package is large (about 85 MB packed, 2,000+ files), so
// it is not a dependency: its tarball is fetched once with `npm pack` and only
// the four anthologies the generator reads are unpacked.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, rmSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const cache = join(here, '.cache');
export const POETRY_VERSION = '2.0.1';
export const POETRY_FILES = [
  'package/dist/mengxue/tangshisanbaishou.json',
  'package/dist/mengxue/qianjiashi.json',
  'package/dist/songci/宋词三百首.json',
  'package/dist/yuanqu/yuanqu.json',
];

mkdirSync(cache, { recursive: true });
const tgz = join(cache, `chinese-poetry-${POETRY_VERSION}.tgz`);
if (!existsSync(tgz)) {
  console.log(`npm pack chinese-poetry@${POETRY_VERSION} ...`);
  execFileSync('npm', ['pack', `chinese-poetry@${POETRY_VERSION}`, '--pack-destination', cache], { stdio: 'inherit' });
}
rmSync(join(cache, 'package'), { recursive: true, force: true });
execFileSync('tar', ['xzf', tgz, '-C', cache, ...POETRY_FILES], { stdio: 'inherit' });
console.log('unpacked:', POETRY_FILES.map((f) => f.split('/').pop()).join(', '));
for (const f of readdirSync(cache)) if (f.endsWith('.tgz') && f !== `chinese-poetry-${POETRY_VERSION}.tgz`) console.log('stale', f);
