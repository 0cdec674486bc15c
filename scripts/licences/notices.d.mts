export function noticeText(interfaceDir: string, packageDirs: string[]): string;
