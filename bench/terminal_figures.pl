#!/usr/bin/perl
# The program as its users run it: in tmux at 80 x 25, beside tty-clock -s -c in a pane of
# its own in the same run, and beside bench/wake_floor.cpp, a program that only wakes each
# second and writes a frame (the floor of any clock's CPU). Everything each of them writes
# to its terminal is stamped with the host's real-time clock as tmux passes it on
# (pipe-pane), so the figures are what the terminal receives:
#
#   start-up      exec to the last byte of the first complete screen
#   cpu           the kernel's count of the process's time on a CPU (/proc/<pid>/schedstat)
#                 over FIGURE_CLOCK_SECONDS in the clock and FIGURE_SECONDS in the menu; up
#                 to the first complete screen; per entry of the menu (its tone), over the
#                 keys below
#   second phase  how far from the host clock's second each change of the seconds reaches
#                 the terminal
#   bytes         bytes a second to the terminal, in the clock and in the menu
#   key latency   from tmux being told to type a key to the first byte of the answer (keys go
#                 through a control-mode client, so no tmux process starts in between)
#   peak RSS      VmHWM at the end
#
# Each figure is printed beside its target.
#
#   bench/terminal_figures.pl [path/to/orrerix]
#
# FIGURE_SECONDS (30 by default) is the menu's window, FIGURE_CLOCK_SECONDS (60) the clock's.
# The clock's is the longer one: its figure is the ratio of two small counts of CPU, each
# made of one wake-up a second whose cost on a shared machine varies from second to second.
# Eight 30 s windows of one run were seen to lie up to 0.17 apart, five of 60 s within 0.03.
# Between runs it varies more, with the CPUs each process's wake-ups land on (0.61 to 0.70
# in five runs), so the clock's window is taken FIGURE_CLOCK_ROUNDS (3) times, the later
# rounds each with a new clock, tty-clock and floor once the first ones have ended: each
# round's ratio is printed, and the figure is that of the rounds' sums. Copies run side by side would not do: clocks that
# wake at the same moment make each other's wake-ups cheaper.
use strict;
use warnings;
use File::Temp qw(tempdir);
use FindBin;
use Time::HiRes qw(clock_gettime CLOCK_REALTIME sleep);

my $program = shift // 'build/orrerix';
-x $program or die "no program at $program; build it first (make build)\n";
system('command -v tty-clock >/dev/null') == 0 or die "tty-clock is not installed\n";
my $seconds = $ENV{FIGURE_SECONDS} // 30;
my $clock_seconds = $ENV{FIGURE_CLOCK_SECONDS} // 60;
my $keys = $ENV{FIGURE_KEYS} // 20;
my $rounds = $ENV{FIGURE_CLOCK_ROUNDS} // 3;
$rounds >= 1 or die "FIGURE_CLOCK_ROUNDS must be at least 1\n";

my $dir = tempdir(CLEANUP => !$ENV{FIGURE_KEEP});
print "files in $dir\n" if $ENV{FIGURE_KEEP};
my $socket = "orx-figures-$$";
my @tmux = ('tmux', '-L', $socket, '-f', '/dev/null');
delete $ENV{TMUX};

sub tmux { system(@tmux, @_) == 0 or die "tmux @_ failed\n"; }
sub tmux_out { my $cmd = join ' ', map { "'$_'" } @tmux, @_; return `$cmd`; }
sub now_ns { return int(clock_gettime(CLOCK_REALTIME) * 1e9); }

# The stamper: each chunk tmux hands on, as "<ns> <bytes>", and the bytes themselves.
open(my $sf, '>', "$dir/stamp.pl") or die;
print $sf <<'EOF';
use Time::HiRes qw(clock_gettime CLOCK_REALTIME);
open(my $log, '>>', $ARGV[0]) or die; $log->autoflush(1);
open(my $raw, '>>', $ARGV[1]) or die; $raw->autoflush(1); binmode $raw; binmode STDIN;
while (my $n = sysread(STDIN, my $buf, 65536)) {
  printf $log "%d %d\n", int(clock_gettime(CLOCK_REALTIME) * 1e9), $n;
  print $raw $buf;
}
EOF
close $sf;

# Starts `command` in a session of its own once its output is being stamped; returns the
# process id. The moment just before the exec is kept, and the CPU the process had used by
# then: tmux's set-up of the pane after its fork and the shell run in the same process, and
# are no part of the program's start-up.
sub start {
  my ($name, $command) = @_;
  tmux('new-session', '-d', '-s', $name, '-x', '80', '-y', '25',
       "sh -c 'read go; date +%s%N >$dir/$name.t0; read ns rest </proc/\$\$/schedstat; " .
       "echo \$ns >$dir/$name.cpu0; export LC_ALL=C.UTF-8; exec $command'");
  tmux('pipe-pane', '-O', '-t', $name, "exec perl $dir/stamp.pl $dir/$name.log $dir/$name.raw");
  sleep 0.2;
  tmux('send-keys', '-t', $name, 'Enter');
  my $pid = tmux_out('display', '-p', '-t', $name, '#{pane_pid}');
  chomp $pid;
  return $pid;
}

sub capture { return tmux_out('capture-pane', '-p', '-t', shift); }

sub wait_for {
  my ($name, $text, $timeout) = @_;
  my $end = time + ($timeout // 15);
  while (time < $end) {
    return 1 if index(capture($name), $text) >= 0;
    sleep 0.01;
  }
  return 0;
}

sub cpu_ns {
  open(my $f, '<', "/proc/$_[0]/schedstat") or return 0;
  my ($ns) = split ' ', <$f>;
  return $ns;
}

sub peak_rss_kb {
  open(my $f, '<', "/proc/$_[0]/status") or return 0;
  while (<$f>) { return $1 if /^VmHWM:\s+(\d+)/; }
  return 0;
}

sub chunks {  # [ns, bytes] of everything stamped so far
  open(my $f, '<', "$dir/$_[0].log") or return ();
  return map { [split] } <$f>;
}

sub bytes_between {
  my ($name, $from, $to) = @_;
  my $sum = 0;
  $sum += $_->[1] for grep { $_->[0] >= $from && $_->[0] < $to } chunks($name);
  return $sum;
}

# The offsets from the host clock's second of the first chunk of each burst of output (a
# frame may reach tmux in pieces), in milliseconds, early ones negative.
sub second_phases {
  my ($name, $from, $to) = @_;
  my @phases;
  my $last = 0;
  for my $c (grep { $_->[0] >= $from && $_->[0] < $to } chunks($name)) {
    if ($c->[0] - $last > 200e6) {
      my $ms = ($c->[0] % 1e9) / 1e6;
      push @phases, $ms > 500 ? $ms - 1000 : $ms;
    }
    $last = $c->[0];
  }
  return @phases;
}

sub median { my @s = sort { $a <=> $b } @_; return @s ? $s[$#s / 2] : -1; }
sub max_abs { my $m = 0; for (@_) { $m = abs($_) if abs($_) > $m; } return $m; }

sub figure {
  my ($what, $value, $target) = @_;
  printf "%-44s %14s   target %s\n", $what, $value, $target;
}

my $pct = sub { my ($cpu, $time) = @_; return sprintf('%.4f %%', 100 * $cpu / $time); };
my $ratio = sub { my ($of, $to) = @_; return sprintf('%.2f', $to > 0 ? $of / $to : -1); };

# The floor of the clock's CPU: a program that only wakes each second and writes a frame.
system('c++', '-std=c++20', '-O2', '-o', "$dir/wake_floor", "$FindBin::Bin/wake_floor.cpp") == 0
  or die "bench/wake_floor.cpp does not build\n";

my $orx_command = "$program 8 149.62 0";
my $orx = start('orx', $orx_command);
my $tty = start('tty', 'tty-clock -s -c');
my $floor = start('floor', "$dir/wake_floor");
wait_for('orx', 'Real Time Clock') && wait_for('orx', 'SIDEREAL TIME') or die "no start-up screen\n";
sleep 0.5;
my $startup_cpu = cpu_ns($orx);
my $before_exec_cpu = do { open(my $f, '<', "$dir/orx.cpu0") or die; my $ns = <$f>; chomp $ns; $ns };

# Start-up: the last chunk of the burst that brings the first of the raw bytes holding all
# of `needles`: the panels' last label, then the menu's last word as well (the menu comes
# after its tone, five hundredths on the DOS clock of 55 ms steps).
{
  open(my $t, '<', "$dir/orx.t0") or die;
  my $t0 = <$t>;
  chomp $t0;
  open(my $r, '<', "$dir/orx.raw") or die;
  binmode $r;
  my $raw = do { local $/; <$r> };
  my $shown = sub {
    my $need = 0;
    for (@_) { my $at = index($raw, $_); $need = $at if $at > $need; }
    my ($offset, $done, $prev) = (0, 0, 0);
    for my $c (chunks('orx')) {
      last if $done && $c->[0] - $prev > 5e6;
      $offset += $c->[1];
      $done ||= $offset > $need;
      $prev = $c->[0];
    }
    return sprintf('%.1f', ($prev - $t0) / 1e6);
  };
  figure('start-up to the panels (ms)', $shown->('AU:'), '<= 20');
  figure('start-up to the whole screen, menu too (ms)', $shown->('AU:', 'Exit'), '<= 20');
  figure('start-up CPU, exec to the menu waiting (ms)',
         sprintf('%.2f', ($startup_cpu - $before_exec_cpu) / 1e6), '<= 10');
  figure('the same counted from tmux\'s fork of the pane', sprintf('%.2f', $startup_cpu / 1e6),
         '(the count before)');
}

# One round of the clock's CPU: `name`'s program enters the clock and, a second later, the
# CPU of it, of tty-clock and of the floor is counted over $clock_seconds, and again from
# $settle s in. The clock's first seconds run tick by tick until the machine has seen it
# change only as a second starts; from five seconds in it is settled.
my $settle = $clock_seconds > 10 ? 5 : 0;
sub clock_round {
  my ($name, $clock, $reference, $floor_pid) = @_;
  tmux('send-keys', '-t', $name, 'F1');
  wait_for($name, 'ASTRONOMICAL TIMES') or die "no clock\n";
  sleep 1;
  my %r = (from => now_ns());
  my ($cc0, $ct0, $cf0) = (cpu_ns($clock), cpu_ns($reference), cpu_ns($floor_pid));
  sleep $settle;
  my ($cc5, $ct5) = (cpu_ns($clock), cpu_ns($reference));
  sleep $clock_seconds - $settle;
  $r{to} = now_ns();
  $r{clock} = cpu_ns($clock) - $cc0;
  $r{tty} = cpu_ns($reference) - $ct0;
  $r{floor} = cpu_ns($floor_pid) - $cf0;
  $r{clock_settled} = cpu_ns($clock) - $cc5;
  $r{tty_settled} = cpu_ns($reference) - $ct5;
  return \%r;
}

# The menu, then the clock; tty-clock runs all along.
my ($m0, $mc0, $mt0) = (now_ns(), cpu_ns($orx), cpu_ns($tty));
sleep $seconds;
my ($m1, $mc1, $mt1) = (now_ns(), cpu_ns($orx), cpu_ns($tty));
my @rounds = (clock_round('orx', $orx, $tty, $floor));
my ($c0, $c1) = ($rounds[0]{from}, $rounds[0]{to});
figure('menu CPU', $pct->($mc1 - $mc0, $m1 - $m0), '<= 0.01 %');
figure('tty-clock bytes a second', sprintf('%.1f', bytes_between('tty', $c0, $c1) * 1e9 / ($c1 - $c0)),
       '(the reference)');
figure('clock bytes a second', sprintf('%.1f', bytes_between('orx', $c0, $c1) * 1e9 / ($c1 - $c0)),
       '<= 150');
figure('menu bytes a second', sprintf('%.1f', bytes_between('orx', $m0, $m1) * 1e9 / ($m1 - $m0)),
       '0');
my @phases = second_phases('orx', $c0, $c1);
figure('clock seconds: median offset from the second (ms)', sprintf('%.1f', median(@phases)), '');
figure('clock seconds: largest offset (ms)', sprintf('%.1f', max_abs(@phases)), '<= 20');
my @tty_phases = second_phases('tty', $c0, $c1);
figure('tty-clock seconds: largest offset (ms)', sprintf('%.1f', max_abs(@tty_phases)), '(reference)');

# Key latency through a control-mode client, in the menu: F10 (the prompt) and n (the menu
# again), each answered by a frame. A program that reads keys once a cycle answers after the
# rest of its cycle: a key sent a fixed time after the last answer would land at the same
# point of every cycle (tty-clock's 750 ms), so each gap is longer by a share of $spread
# seconds, the shares spread evenly over it (steps of the golden ratio).
sub latencies {
  my ($name, $spread, @sequence) = @_;
  open(my $ctl, '|-', join(' ', @tmux) . " -C attach -t $name >/dev/null") or die;
  $ctl->autoflush(1);
  sleep 0.3;
  my @ms;
  for my $i (1 .. $keys) {
    for my $key (@sequence) {
      my $sent = now_ns();
      print $ctl "send-keys -t $name $key\n";
      my $end = $sent + 2e9;
      my $answer;
      while (now_ns() < $end && !defined $answer) {
        ($answer) = grep { $_->[0] > $sent } chunks($name);
        sleep 0.0005 unless defined $answer;
      }
      push @ms, defined $answer ? ($answer->[0] - $sent) / 1e6 : 2000;
      my $share = $i * 0.6180339887 - int($i * 0.6180339887);
      sleep 0.25 + $share * $spread;  # past the tone and the flush that start the menu
    }
  }
  close $ctl;
  return @ms;
}
tmux('send-keys', '-t', 'orx', 'Escape');
wait_for('orx', 'Real Time Clock') or die "no menu after the clock\n";
sleep 0.5;
my $keys_cpu0 = cpu_ns($orx);
my @orx_keys = latencies('orx', 0, 'F10', 'n');
my $entry_cpu = (cpu_ns($orx) - $keys_cpu0) / $keys;
my @f10 = @orx_keys[grep { $_ % 2 == 0 } 0 .. $#orx_keys];
my @n = @orx_keys[grep { $_ % 2 == 1 } 0 .. $#orx_keys];
figure('key F10 answered: median (ms)', sprintf('%.2f', median(@f10)), '<= 10');
figure('key F10 answered: slowest (ms)', sprintf('%.2f', max_abs(@f10)), '<= 10');
figure('key n answered: median (ms)', sprintf('%.2f', median(@n)), '<= 10');
figure('key n answered: slowest (ms)', sprintf('%.2f', max_abs(@n)), '<= 10');
figure('menu entry CPU, F10 and n with the tone (ms)', sprintf('%.3f', $entry_cpu / 1e6), '<= 1');
$keys = 15;
my @tty_keys = latencies('tty', 1.0, 'b');  # a second's cycle
figure('tty-clock key answered: median (ms)', sprintf('%.1f', median(@tty_keys)), '(reference)');

figure('peak RSS (kB)', peak_rss_kb($orx), '<= 5120');
figure('tty-clock peak RSS (kB)', peak_rss_kb($tty), '(reference)');

tmux('send-keys', '-t', 'orx', 'F10');
wait_for('orx', 'Exit?', 5);
tmux('send-keys', '-t', 'orx', 'y');
sleep 0.5;
for my $name ('orx', 'tty', 'floor') {  # the program's pane has closed on its way out
  system(join(' ', @tmux, 'kill-session', '-t', $name) . ' 2>/dev/null');
}

# The clock's CPU over every round: the other rounds come once the first round's processes
# have ended, each with a clock, a tty-clock and a floor of its own and nothing else running.
for my $i (2 .. $rounds) {
  my ($o, $t, $f) = ("orx$i", "tty$i", "floor$i");
  my $clock = start($o, $orx_command);
  my $reference = start($t, 'tty-clock -s -c');
  my $floor_pid = start($f, "$dir/wake_floor");
  wait_for($o, 'Real Time Clock') or die "no start-up screen in round $i\n";
  push @rounds, clock_round($o, $clock, $reference, $floor_pid);
  tmux('kill-session', '-t', $_) for $o, $t, $f;
}

my $sum = sub { my $key = shift; my $s = 0; $s += $_->{$key} for @rounds; return $s; };
my $wall = 0;
$wall += $_->{to} - $_->{from} for @rounds;
my $over = $rounds > 1 ? ", $rounds rounds" : '';
figure("tty-clock CPU, same run$over", $pct->($sum->('tty'), $wall), '(the reference)');
figure('a wake-up and a frame a second, same run', $pct->($sum->('floor'), $wall),
       '(the floor)');
figure('clock CPU', $pct->($sum->('clock'), $wall), '<= 0.7 of tty-clock\'s');
figure('clock CPU against tty-clock\'s', $ratio->($sum->('clock'), $sum->('tty')), '<= 0.7');
figure("the same from ${settle} s in",
       $ratio->($sum->('clock_settled'), $sum->('tty_settled')), '(settled)');
figure('the same, round by round', join(' ', map { $ratio->($_->{clock}, $_->{tty}) } @rounds),
       '(the spread)')
  if $rounds > 1;
system(join(' ', @tmux, 'kill-server') . ' 2>/dev/null');
