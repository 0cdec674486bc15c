// Draws the three background pictures of the sign-in screens in headless Chromium and saves them as JPEG.
// Run once from client/: node build/photos.mjs  (the results are kept in resources/public/).
import { writeFileSync } from 'node:fs';
import { chromium } from 'playwright-core';

const W = 1200;
const H = 1500;
/** The saved pictures are drawn full size, then scaled down. */
const SCALE = 0.75;

function scenes() {
  const rand = (() => {
    let s = 7;
    return () => ((s = (s * 16807) % 2147483647) / 2147483647);
  })();
  const grain = (ctx, amount) => {
    const img = ctx.getImageData(0, 0, ctx.canvas.width, ctx.canvas.height);
    for (let i = 0; i < img.data.length; i += 4) {
      const n = (rand() - 0.5) * amount;
      img.data[i] += n; img.data[i + 1] += n; img.data[i + 2] += n;
    }
    ctx.putImageData(img, 0, 0);
  };
  const vignette = (ctx, strength) => {
    const { width: w, height: h } = ctx.canvas;
    const g = ctx.createRadialGradient(w / 2, h / 2, h * 0.2, w / 2, h / 2, h * 0.8);
    g.addColorStop(0, 'rgba(0,0,0,0)');
    g.addColorStop(1, `rgba(0,0,0,${strength})`);
    ctx.fillStyle = g; ctx.fillRect(0, 0, w, h);
  };
  const metal = (ctx, x, y, w, h, light, dark) => {
    const g = ctx.createLinearGradient(x, y, x + w, y + h);
    g.addColorStop(0, light); g.addColorStop(0.5, dark); g.addColorStop(1, light);
    ctx.fillStyle = g;
  };
  const bolt = (ctx, x, y, r) => {
    const g = ctx.createRadialGradient(x - r / 3, y - r / 3, 1, x, y, r);
    g.addColorStop(0, '#e5e7eb'); g.addColorStop(1, '#374151');
    ctx.fillStyle = g; ctx.beginPath();
    for (let i = 0; i < 6; i++) ctx.lineTo(x + r * Math.cos((i * Math.PI) / 3), y + r * Math.sin((i * Math.PI) / 3));
    ctx.fill();
  };
  const round = (ctx, x, y, w, h, r) => { ctx.beginPath(); ctx.roundRect(x, y, w, h, r); };

  return {
    // An engine bay seen close: cylinder head, rocker cover, bolts, hoses, warm light from above.
    'close-up-moteur': (ctx) => {
      const bg = ctx.createLinearGradient(0, 0, 0, H);
      bg.addColorStop(0, '#1f2937'); bg.addColorStop(1, '#05070b');
      ctx.fillStyle = bg; ctx.fillRect(0, 0, W, H);
      metal(ctx, 140, 300, 920, 520, '#9ca3af', '#4b5563'); round(ctx, 140, 300, 920, 520, 60); ctx.fill();
      metal(ctx, 200, 360, 800, 180, '#b91c1c', '#7f1d1d'); round(ctx, 200, 360, 800, 180, 40); ctx.fill();
      ctx.fillStyle = 'rgba(255,255,255,0.85)'; ctx.font = 'bold 64px sans-serif'; ctx.fillText('V6  DOHC', 430, 470);
      for (let i = 0; i < 8; i++) bolt(ctx, 250 + i * 100, 580, 22);
      for (let i = 0; i < 6; i++) {
        metal(ctx, 220 + i * 130, 640, 90, 140, '#d1d5db', '#6b7280'); round(ctx, 220 + i * 130, 640, 90, 140, 20); ctx.fill();
      }
      ctx.lineCap = 'round';
      [['#111827', 46, [[80, 900], [300, 1000], [520, 880], [760, 1060], [1150, 960]]], ['#1e3a8a', 30, [[60, 1150], [420, 1080], [800, 1220], [1160, 1120]]]].forEach(([c, w, pts]) => {
        ctx.strokeStyle = c; ctx.lineWidth = w; ctx.beginPath(); ctx.moveTo(...pts[0]);
        for (let i = 1; i < pts.length; i++) ctx.quadraticCurveTo(pts[i - 1][0] + 60, pts[i][1] - 80, ...pts[i]);
        ctx.stroke();
      });
      metal(ctx, 700, 1180, 380, 260, '#f59e0b', '#92400e'); round(ctx, 700, 1180, 380, 260, 30); ctx.fill();
      const glow = ctx.createRadialGradient(600, 120, 10, 600, 120, 900);
      glow.addColorStop(0, 'rgba(255,214,150,0.45)'); glow.addColorStop(1, 'rgba(255,214,150,0)');
      ctx.fillStyle = glow; ctx.fillRect(0, 0, W, H);
      grain(ctx, 8); vignette(ctx, 0.7);
    },
    // Seen from above: a car with its hood open, a mechanic leaning in, tools on the floor.
    'vue-dessus-homme-reparant-voiture': (ctx) => {
      ctx.fillStyle = '#3f3f46'; ctx.fillRect(0, 0, W, H);
      ctx.strokeStyle = 'rgba(0,0,0,0.25)'; ctx.lineWidth = 4;
      for (let x = 0; x < W; x += 150) { ctx.beginPath(); ctx.moveTo(x, 0); ctx.lineTo(x, H); ctx.stroke(); }
      for (let y = 0; y < H; y += 150) { ctx.beginPath(); ctx.moveTo(0, y); ctx.lineTo(W, y); ctx.stroke(); }
      ctx.fillStyle = '#facc15'; for (let y = 0; y < H; y += 120) ctx.fillRect(60, y, 24, 70);
      ctx.fillStyle = 'rgba(0,0,0,0.35)'; round(ctx, 335, 215, 560, 1140, 170); ctx.fill();
      metal(ctx, 320, 200, 560, 1140, '#2563eb', '#1e3a8a'); round(ctx, 320, 200, 560, 1140, 170); ctx.fill();
      ctx.fillStyle = '#0f172a'; round(ctx, 380, 620, 440, 200, 60); ctx.fill();
      ctx.fillStyle = '#1e293b'; round(ctx, 400, 880, 400, 300, 50); ctx.fill();
      ctx.fillStyle = '#111827'; round(ctx, 360, 120, 480, 300, 40); ctx.fill();
      metal(ctx, 380, 140, 440, 260, '#9ca3af', '#4b5563'); round(ctx, 380, 140, 440, 260, 30); ctx.fill();
      for (let i = 0; i < 4; i++) bolt(ctx, 440 + i * 110, 270, 18);
      ctx.fillStyle = '#ea580c'; ctx.beginPath(); ctx.ellipse(600, 40, 190, 95, 0, 0, Math.PI * 2); ctx.fill();
      ctx.fillStyle = '#7c2d12'; ctx.beginPath(); ctx.arc(600, 30, 70, 0, Math.PI * 2); ctx.fill();
      ctx.strokeStyle = '#ea580c'; ctx.lineWidth = 44; ctx.lineCap = 'round';
      ctx.beginPath(); ctx.moveTo(470, 60); ctx.lineTo(520, 220); ctx.stroke();
      ctx.beginPath(); ctx.moveTo(730, 60); ctx.lineTo(690, 230); ctx.stroke();
      ctx.fillStyle = '#f1c27d'; ctx.beginPath(); ctx.arc(520, 240, 26, 0, 7); ctx.arc(690, 250, 26, 0, 7); ctx.fill();
      ctx.fillStyle = '#b91c1c'; round(ctx, 930, 1180, 220, 120, 14); ctx.fill();
      ctx.fillStyle = '#7f1d1d'; ctx.fillRect(930, 1225, 220, 10);
      ctx.strokeStyle = '#d1d5db'; ctx.lineWidth = 16;
      ctx.beginPath(); ctx.moveTo(960, 1380); ctx.lineTo(1130, 1440); ctx.stroke();
      ctx.beginPath(); ctx.arc(1140, 1445, 22, 0, 7); ctx.stroke();
      [[250, 1420], [1010, 520], [1080, 880]].forEach(([x, y]) => bolt(ctx, x, y, 16));
      grain(ctx, 8); vignette(ctx, 0.55);
    },
    // A workshop bay: a car on the lift under warm lamps, a hand with a wrench in front.
    'main-mecanicien-verifiant-reparant-voiture-cassee-dans-garage-service-voiture': (ctx) => {
      const wall = ctx.createLinearGradient(0, 0, 0, H);
      wall.addColorStop(0, '#0f172a'); wall.addColorStop(0.6, '#1e293b'); wall.addColorStop(1, '#334155');
      ctx.fillStyle = wall; ctx.fillRect(0, 0, W, H);
      for (let i = 0; i < 3; i++) {
        const x = 220 + i * 380;
        ctx.fillStyle = '#fef3c7'; round(ctx, x - 80, 90, 160, 18, 8); ctx.fill();
        const cone = ctx.createLinearGradient(0, 100, 0, 1100);
        cone.addColorStop(0, 'rgba(254,243,199,0.28)'); cone.addColorStop(1, 'rgba(254,243,199,0)');
        ctx.fillStyle = cone; ctx.beginPath(); ctx.moveTo(x - 80, 108); ctx.lineTo(x + 80, 108); ctx.lineTo(x + 300, 1100); ctx.lineTo(x - 300, 1100); ctx.fill();
      }
      ctx.fillStyle = '#475569'; ctx.fillRect(150, 760, 60, 520); ctx.fillRect(990, 760, 60, 520);
      ctx.fillStyle = '#f59e0b'; ctx.fillRect(120, 740, 960, 34);
      metal(ctx, 160, 480, 880, 230, '#dc2626', '#7f1d1d');
      ctx.beginPath(); ctx.moveTo(160, 700); ctx.lineTo(180, 560); ctx.quadraticCurveTo(330, 470, 420, 470); ctx.lineTo(520, 380);
      ctx.lineTo(800, 380); ctx.lineTo(900, 480); ctx.quadraticCurveTo(1030, 500, 1040, 600); ctx.lineTo(1040, 700); ctx.closePath(); ctx.fill();
      ctx.fillStyle = 'rgba(186,230,253,0.55)'; ctx.beginPath(); ctx.moveTo(545, 400); ctx.lineTo(780, 400); ctx.lineTo(860, 480); ctx.lineTo(470, 480); ctx.fill();
      [[320, 710], [880, 710]].forEach(([x, y]) => {
        ctx.fillStyle = '#0b0b0b'; ctx.beginPath(); ctx.arc(x, y, 88, 0, 7); ctx.fill();
        ctx.fillStyle = '#9ca3af'; ctx.beginPath(); ctx.arc(x, y, 44, 0, 7); ctx.fill();
      });
      ctx.fillStyle = '#1f2937'; ctx.fillRect(0, 1280, W, H - 1280);
      ctx.fillStyle = 'rgba(255,255,255,0.06)'; ctx.beginPath(); ctx.ellipse(600, 1330, 500, 40, 0, 0, 7); ctx.fill();
      ctx.save(); ctx.translate(760, 1180); ctx.rotate(-0.5);
      ctx.fillStyle = '#d1d5db'; round(ctx, -40, -26, 520, 52, 26); ctx.fill();
      ctx.lineWidth = 30; ctx.strokeStyle = '#d1d5db'; ctx.beginPath(); ctx.arc(-60, 0, 60, 0.9, 5.4); ctx.stroke();
      ctx.restore();
      ctx.fillStyle = '#c68642'; ctx.beginPath(); ctx.ellipse(880, 1160, 150, 95, -0.5, 0, 7); ctx.fill();
      ctx.fillStyle = '#1e3a8a'; ctx.beginPath(); ctx.moveTo(960, 1120); ctx.lineTo(1200, 1000); ctx.lineTo(1200, 1400); ctx.lineTo(1000, 1300); ctx.fill();
      ctx.strokeStyle = '#a0672e'; ctx.lineWidth = 36; ctx.lineCap = 'round';
      for (let i = 0; i < 4; i++) { ctx.beginPath(); ctx.moveTo(800 - i * 10, 1100 + i * 38); ctx.lineTo(730 - i * 12, 1075 + i * 44); ctx.stroke(); }
      grain(ctx, 8); vignette(ctx, 0.6);
    },
  };
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const page = await browser.newPage();
const pictures = await page.evaluate(
  ({ source, W, H, scale }) => {
    const all = new Function(`return (${source})`)()()();
    return Object.fromEntries(
      Object.entries(all).map(([name, draw]) => {
        const canvas = document.createElement('canvas');
        canvas.width = W;
        canvas.height = H;
        const ctx = canvas.getContext('2d');
        draw(ctx);
        const out = document.createElement('canvas');
        out.width = Math.round(W * scale);
        out.height = Math.round(H * scale);
        out.getContext('2d').drawImage(canvas, 0, 0, out.width, out.height);
        return [name, out.toDataURL('image/jpeg', 0.78)];
      }),
    );
  },
  { source: `(function(){const W=${W},H=${H};return ${scenes.toString()}})`, W, H, scale: SCALE },
);
for (const [name, url] of Object.entries(pictures)) {
  const file = new URL(`../resources/public/${name}.jpg`, import.meta.url);
  writeFileSync(file, Buffer.from(url.split(',')[1], 'base64'));
  console.log(name, Buffer.from(url.split(',')[1], 'base64').length);
}
await browser.close();
