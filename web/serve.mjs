// `make serve-web`: serves the page's folder on 127.0.0.1 with its compressed files, until stopped.
// Usage: node serve.mjs SITE_DIR [PORT]
import { serve } from './static-server.mjs';

const [siteDir, portArg] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: node serve.mjs SITE_DIR [PORT]');
  process.exit(2);
}
const server = await serve(siteDir, Number(portArg) || 8000);
console.log(`Brimmock: ${server.url} (Ctrl+C stops it)`);
