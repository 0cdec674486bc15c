// A stand-in for the desktop shell's bridge in unit tests.
import { vi } from 'vitest';

export type ShellCommand = (args: Record<string, unknown>) => unknown;

/**
 * Installs `window.ferrovexShell` answering each command with its handler (a thrown error or a
 * rejected promise is a refusal); unknown commands are refused, as the shell does.
 */
export function fakeShell(commands: Record<string, ShellCommand> = {}) {
  const invoke = vi.fn(async (command: string, args: Record<string, unknown> = {}) => {
    const handler = commands[command];
    if (!handler) throw new Error(`unknown command \`${command}\``);
    return (await handler(args)) ?? null;
  });
  window.ferrovexShell = { invoke };
  /** The arguments of every call of the command so far. */
  const calls = (command: string) => invoke.mock.calls.filter(([name]) => name === command).map(([, args]) => args ?? {});
  return { invoke, calls, remove: () => delete window.ferrovexShell };
}
