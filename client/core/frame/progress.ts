/** One animation frame of the progress bar: it creeps towards 90 %, slower as it nears it. */
export const creep = (progress: number): number => Math.min(90, progress + Math.max(0.5, (90 - progress) * 0.08));
