/** A message drawn at random from the list, never the one currently shown. */
export function nextLoadingMessage(messages: string[], current: string | null, random: () => number = Math.random): string {
  const choices = messages.filter((m) => m !== current);
  if (!choices.length) return current ?? '';
  return choices[Math.floor(random() * choices.length)];
}
